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

class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent)
        : QAbstractButton(parent) {
        setFixedSize(closeSide, closeSide);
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
                         std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , close(std::move(close))
    , symbolName(symbol)
    , rows(new QVBoxLayout(this))
    , symbolTile(new SymbolTile(symbol, {tileSide, tileRadius, tileSymbolSize}, this))
    , titleText(new QLabel(title, this))
    , subtitleText(new QLabel(subtitle, this))
    , closeControl(new CloseButton(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    rows->setContentsMargins(inset, inset, inset, inset);
    rows->setSpacing(rowSpacing);

    titleText->setFont(FlightFont::font(23, QFont::DemiBold));
    subtitleText->setFont(FlightFont::font(12));
    // Only the empty text counts as no subtitle: a single space is still shown.
    subtitleText->setVisible(!subtitle.isEmpty());

    auto* titles = new QVBoxLayout;
    titles->setSpacing(titleSpacing);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addWidget(titleText);
    titles->addWidget(subtitleText);

    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(symbolTile, 0, Qt::AlignVCenter);
    header->addLayout(titles);
    header->setAlignment(titles, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(closeControl, 0, Qt::AlignVCenter);
    rows->addLayout(header);
    m_header = header;

    closeControl->setToolTip(QStringLiteral("关闭窗口（Ctrl+W）"));
    closeControl->setAccessibleName(QStringLiteral("关闭窗口"));
    connect(closeControl, &QAbstractButton::clicked, this, [this] { runClose(); });

    auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeShortcut->setContext(Qt::WindowShortcut);
    connect(closeShortcut, &QShortcut::activated, this, [this] { runClose(); });

    applyColors();
}

void FlightSheet::fillParent() {
    QWidget* host = parentWidget();
    host->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
}

void FlightSheet::addRow(QWidget* row) {
    rows->addWidget(row);
}

void FlightSheet::addRow(QLayout* row) {
    rows->addLayout(row);
}

void FlightSheet::addStretch() {
    rows->addStretch(1);
}

QRect FlightSheet::headerStrip() const {
    const int bottom = m_header->geometry().isValid() ? m_header->geometry().bottom() + 1 : 0;
    return QRect(0, 0, width(), std::max(bottom, titleBarHeight));
}

QString FlightSheet::title() const {
    return titleText->text();
}

QString FlightSheet::subtitle() const {
    return subtitleText->text();
}

bool FlightSheet::isSubtitleShown() const {
    return !subtitleText->isHidden();
}

void FlightSheet::runClose() {
    if (close) {
        close();
    }
}

void FlightSheet::applyColors() {
    const QColor ink = FlightPalette::ink();
    FlightPalette::setColor(this, QPalette::WindowText, ink);
    FlightPalette::setColor(this, QPalette::Text, ink);
    FlightPalette::setColor(this, QPalette::ButtonText, ink);
    FlightPalette::setColor(this, QPalette::Highlight, FlightPalette::accent());
    FlightPalette::setColor(subtitleText, QPalette::WindowText, FlightPalette::muted());
}

void FlightSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FlightGlassBackground::paint(painter, rect());
}

void FlightSheet::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event)) {
        applyColors();
        update();
    }
    QWidget::changeEvent(event);
}
