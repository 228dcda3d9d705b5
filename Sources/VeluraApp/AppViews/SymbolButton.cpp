/*
 * Draws a button from a symbol and an optional text, centred as one group over the background its
 * look asks for. The setters store values and then request a repaint, a new layout or both,
 * depending on whether the value affects drawing or size. Painting reads the colours afresh each
 * time, while the rendered symbol is cached between paints.
 */
#include "AppViews/SymbolButton.h"

#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int symbolTextGap = 6;

} // namespace

SymbolButton::SymbolButton(const QString& symbol, const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_look(look) {
    setText(text);
    setFont(FlightFont::font(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
    // Replaces the default padding of 15 and 9, so a bare button is as small as its content until
    // a caller sets other padding.
    if (look == Look::bare)
        setPadding(0, 0);
}

void SymbolButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void SymbolButton::setSymbolTint(std::function<QColor()> tint) {
    symbolTint = std::move(tint);
    update();
}

void SymbolButton::setSymbolSize(int pixels) {
    m_symbolSize = pixels;
    // The size is not among the values paintEvent compares, so the cached pixmap has to be dropped
    // here or the symbol would keep its old size.
    m_cachedImage = QPixmap();
    updateGeometry();
    update();
}

void SymbolButton::setPadding(int horizontal, int vertical) {
    m_horizontalPadding = horizontal;
    m_verticalPadding = vertical;
    updateGeometry();
}

void SymbolButton::setCornerRadius(qreal newRadius) {
    m_radius = newRadius;
    update();
}

void SymbolButton::setFixedContentSize(QSize size) {
    m_fixedContent = size;
    updateGeometry();
}

QSize SymbolButton::sizeHint() const {
    // A default QSize is invalid and means no fixed size. Once set, symbol and text no longer
    // count: 20 by 20 with the default padding gives 50 by 38.
    if (m_fixedContent.isValid())
        return m_fixedContent + QSize(2 * m_horizontalPadding, 2 * m_verticalPadding);
    const QFontMetrics metrics(font());
    int width = m_symbolSize;
    int height = m_symbolSize;
    // A button's label is a line of text, a symbol alone included, so it matches the text
    // buttons beside it; a bare symbol takes only its own size.
    if (!text().isEmpty() || m_look != Look::bare)
        height = std::max(height, metrics.height());
    if (!text().isEmpty())
        width += symbolTextGap + metrics.horizontalAdvance(text());
    return QSize(width + 2 * m_horizontalPadding, height + 2 * m_verticalPadding);
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity stays on the painter, so it dims everything drawn below.
    if (!isEnabled())
        painter.setOpacity(FlightButton::disabledOpacity);
    const QRectF bounds = rect();
    const bool dark = FlightPalette::isDark();
    if (m_look == Look::plain) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(FlightPalette::white(FlightButton::plainFillOpacity(dark)));
        painter.drawRoundedRect(bounds, m_radius, m_radius);
        // Without clearing the brush, the border call would fill the shape a second time.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FlightPalette::white(FlightButton::plainBorderOpacity(dark)), 1.0));
        // A one-pixel pen straddles its path, so moving the path in by half a pixel keeps the
        // whole line inside the widget. The radius shrinks by the same half to stay parallel to
        // the fill.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5,
                                m_radius - 0.5);
    } else if (m_look == Look::glass) {
        GlassCard::paintFill(painter, bounds, m_radius);
        GlassCard::paintBorder(painter, bounds, m_radius);
    }
    // A bare button has no background shape to darken, so it shows no pressed state.
    if (isDown() && m_look != Look::bare) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(FlightPalette::withOpacity(FlightPalette::ink(), 0.06));
        painter.drawRoundedRect(bounds, m_radius, m_radius);
    }
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, bounds.adjusted(1, 1, -1, -1), m_radius);
    }

    const QFontMetrics metrics(font());
    const int textWidth = text().isEmpty() ? 0 : symbolTextGap + metrics.horizontalAdvance(text());
    const qreal contentWidth = m_symbolSize + textWidth;
    // Symbol, gap and text are centred together. With a text 40 wide the content is 13 + 6 + 40 =
    // 59, so in a button 100 wide it starts about 20.5 from the left.
    qreal x = bounds.center().x() - contentWidth / 2.0;
    const QColor textColor = FlightPalette::ink();
    const QColor tint = symbolTint ? symbolTint() : textColor;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is rendered again only if name, colour or pixel ratio changed, or if
    // setSymbolSize emptied it. The ratio matters when the window moves to a screen with another
    // scale.
    if (m_symbol != m_cachedName || tint != m_cachedTint || ratio != m_cachedRatio ||
        m_cachedImage.isNull()) {
        m_cachedImage = Symbols::pixmap(m_symbol, tint, m_symbolSize, ratio);
        m_cachedName = m_symbol;
        m_cachedTint = tint;
        m_cachedRatio = ratio;
    }
    const QPixmap& image = m_cachedImage;
    painter.drawPixmap(QPointF(x, bounds.center().y() - m_symbolSize / 2.0), image);
    if (!text().isEmpty()) {
        x += m_symbolSize + symbolTextGap;
        painter.setPen(textColor);
        painter.setFont(font());
        painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

void SymbolButton::changeEvent(QEvent* event) {
    // The enabled state counts here because paintEvent dims a disabled button.
    if (FlightPalette::isSchemeEvent(event) || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
