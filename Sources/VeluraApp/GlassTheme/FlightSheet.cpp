/*
 * Builds the frame shared by the sheets: one vertical layout whose first row is the header and
 * whose later rows come from addRow() and addStretch() in call order. The pane is painted by the
 * sheet itself, beneath its child widgets. Text colours live in the sheet's palette and reach the
 * children by inheritance, so a scheme change only has to run applyColors() again. Closing is
 * merely announced through closeRequested; the sheet never hides itself.
 */
#include "GlassTheme/FlightSheet.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightGlassBackground.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/SymbolTile.h"
#include "GlassTheme/Symbols.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int tileSide = 48;
constexpr qreal tileRadius = 16;
constexpr int tileSymbolSize = 23;
constexpr int closeSide = 32;
constexpr qreal closeRadius = 11;
constexpr int closeSymbolSize = 12;
constexpr int headerSpacing = 13;
constexpr int titleSpacing = 5;

// Painted in layers from the bottom up: glass fill, a faint ink tint while held down, the border,
// then the cross, so the tint dims neither border nor cross.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent)
        : QAbstractButton(parent) {
        setFixedSize(closeSide, closeSide);
        // Clicking or tabbing never moves the focus here, so a field being edited keeps it; the
        // keyboard has the shortcut instead.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        GlassCard::paintFill(painter, rect(), closeRadius);
        if (isDown()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(FlightPalette::withOpacity(FlightPalette::ink(), 0.08));
            painter.drawRoundedRect(QRectF(rect()), closeRadius, closeRadius);
        }
        GlassCard::paintBorder(painter, rect(), closeRadius);
        Symbols::paintCentered(painter, rect(), QStringLiteral("xmark"), FlightPalette::muted(),
                               closeSymbolSize, devicePixelRatioF());
    }
    // The whole rounded square takes clicks.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

FlightSheet::FlightSheet(const QString& title, const QString& subtitle, const QString& symbol,
                         QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_rows(new QVBoxLayout(this))
    , m_symbolTile(new SymbolTile(symbol, {tileSide, tileRadius, tileSymbolSize}, this))
    , m_titleLabel(new QLabel(title, this))
    , m_subtitleLabel(new QLabel(subtitle, this))
    , m_closeButton(new CloseButton(this)) {
    // The pane has rounded corners, and what lies outside them must stay see-through instead of
    // being filled with the window colour.
    setAttribute(Qt::WA_TranslucentBackground);
    m_rows->setContentsMargins(inset, inset, inset, inset);
    m_rows->setSpacing(rowSpacing);

    m_titleLabel->setFont(FlightFont::font(23, QFont::DemiBold));
    m_subtitleLabel->setFont(FlightFont::font(12));
    // Only the empty text counts as no subtitle: a single space is still shown.
    m_subtitleLabel->setVisible(!subtitle.isEmpty());

    auto* titles = new QVBoxLayout;
    titles->setSpacing(titleSpacing);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_subtitleLabel);

    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_symbolTile, 0, Qt::AlignVCenter);
    header->addLayout(titles);
    header->setAlignment(titles, Qt::AlignVCenter);
    // Takes up the spare width, which pushes the close button to the right edge.
    header->addStretch(1);
    header->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    m_rows->addLayout(header);
    // Kept so that headerStrip() can read where the layout has placed the header.
    m_header = header;

    m_closeButton->setToolTip(QStringLiteral("关闭窗口（Ctrl+W）"));
    m_closeButton->setAccessibleName(QStringLiteral("关闭窗口"));
    connect(m_closeButton, &QAbstractButton::clicked, this, &FlightSheet::closeRequested);

    auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    // Works whichever widget of the window has the focus, not just the sheet.
    closeShortcut->setContext(Qt::WindowShortcut);
    connect(closeShortcut, &QShortcut::activated, this, &FlightSheet::closeRequested);

    applyColors();
}

// Call it once, with a parent that has no layout yet: the parent is used without a null check, and
// Qt does not let a second layout replace an existing one.
void FlightSheet::fillParent() {
    QWidget* host = parentWidget();
    host->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
}

void FlightSheet::addRow(QWidget* row) {
    m_rows->addWidget(row);
}

// The sheet's layout takes ownership of the row, so pass one that does not already belong to
// another layout or widget.
void FlightSheet::addRow(QLayout* row) {
    m_rows->addLayout(row);
}

void FlightSheet::addStretch() {
    m_rows->addStretch(1);
}

QRect FlightSheet::headerStrip() const {
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a header at y 24 and 48
    // high has bottom() 71 and gives a strip 72 high. Before the first layout pass the geometry
    // may be invalid; the 0 then lets the title bar height decide.
    const int bottom = m_header->geometry().isValid() ? m_header->geometry().bottom() + 1 : 0;
    return QRect(0, 0, width(), std::max(bottom, titleBarHeight));
}

QString FlightSheet::title() const {
    return m_titleLabel->text();
}

QString FlightSheet::subtitle() const {
    return m_subtitleLabel->text();
}

bool FlightSheet::isSubtitleShown() const {
    // Asks for the label's own hidden flag, because isVisible() would also be false whenever the
    // sheet itself is not on screen.
    return !m_subtitleLabel->isHidden();
}

void FlightSheet::applyColors() {
    // Children without a colour of their own inherit these roles, which is how the title gets its
    // ink. The subtitle needs its own entry to stay muted.
    const QColor ink = FlightPalette::ink();
    FlightPalette::setColor(this, QPalette::WindowText, ink);
    FlightPalette::setColor(this, QPalette::Text, ink);
    FlightPalette::setColor(this, QPalette::ButtonText, ink);
    FlightPalette::setColor(this, QPalette::Highlight, FlightPalette::accent());
    FlightPalette::setColor(m_subtitleLabel, QPalette::WindowText, FlightPalette::muted());
}

void FlightSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FlightGlassBackground::paint(painter, rect());
}

void FlightSheet::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        // Each role that really changes re-enters this handler through a PaletteChange. The nested
        // call sets the remaining roles, and the recursion ends once they all match.
        applyColors();
        update();
    }
    QWidget::changeEvent(event);
}
