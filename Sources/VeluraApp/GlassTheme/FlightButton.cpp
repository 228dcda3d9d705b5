/*
 * Paints a push button by hand in one of three looks and shrinks it slightly while it is held
 * down. The pressed and released signals drive one animation, whose ticks store the scale and ask
 * for a repaint. Painting then reads that scale together with the look, the destructive flag, the
 * enabled state and the way focus arrived. The size hint uses the same insets as the painting, so
 * the two have to change together.
 */
#include "GlassTheme/FlightButton.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal cornerRadius = 12;
constexpr int horizontalInset = 15;
constexpr int verticalInset = 9;
constexpr int borderlessInset = 2;
constexpr int pressDurationMs = 120;
constexpr qreal shadowBlur = 7;
constexpr qreal shadowOffsetY = 3;

} // namespace

FlightButton::FlightButton(const QString& text, Look look, QWidget* parent)
    : QPushButton(text, parent)
    , m_look(look)
    , m_pressAnimation(new QVariantAnimation(this)) {
    setFont(FlightFont::font(13, QFont::DemiBold));
    setAttribute(Qt::WA_Hover);
    // Clicking a button leaves the keyboard focus where the user was writing; Tab still
    // reaches it.
    setFocusPolicy(Qt::TabFocus);
    // Buttons in a QDialog are auto-default unless told otherwise, and Return in a text field
    // would then click one.
    setAutoDefault(false);
    m_pressAnimation->setDuration(pressDurationMs);
    m_pressAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                m_pressScale = value.toDouble();
                update();
            });
    // Qt also emits released when the pointer is dragged off a held button, and pressed when it
    // comes back, so the scale follows both.
    connect(this, &QAbstractButton::pressed, this, [this] { animatePressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePressed(false); });
    updateShadow();
}

void FlightButton::setDestructive(bool on) {
    m_destructive = on;
    update();
}

double FlightButton::contentOpacity() const {
    return isEnabled() ? 1.0 : disabledOpacity;
}

QColor FlightButton::textColor() const {
    if (m_look == Look::prominent) {
        return Qt::white;
    }
    return m_destructive ? FlightPalette::red() : FlightPalette::ink();
}

// The stored flag is not cleared when focus leaves, so it means something only together with
// hasFocus().
bool FlightButton::showsFocusRing() const {
    return hasFocus() && m_keyboardFocus;
}

void FlightButton::focusInEvent(QFocusEvent* event) {
    // A sheet whose fields are all off hands its first focus to a button when it opens; that
    // must not look like a highlighted default.
    m_keyboardFocus =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

QSize FlightButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int chevron = menu() != nullptr ? 14 : 0;
    // Borderless buttons have no chrome to pad: their text lines up with the rows above.
    const int inset = m_look == Look::borderless ? borderlessInset : horizontalInset;
    // A title 60 wide with a menu gives 60 + 30 + 14 = 104; borderless and without a menu it gives
    // 60 + 4 = 64.
    return QSize(metrics.horizontalAdvance(text()) + 2 * inset + chevron,
                 metrics.height() + 2 * verticalInset);
}

QSize FlightButton::minimumSizeHint() const {
    return sizeHint();
}

void FlightButton::animatePressed(bool pressed) {
    m_pressAnimation->stop();
    // Starting from the scale now on screen avoids a jump: a release halfway, at 0.985, runs from
    // 0.985 back to 1 and not from 0.97.
    m_pressAnimation->setStartValue(m_pressScale);
    m_pressAnimation->setEndValue(pressed ? pressedScale : 1.0);
    m_pressAnimation->start();
}

void FlightButton::updateShadow() {
    if (m_look != Look::prominent) {
        return;
    }
    // The effect shadows what the button painted, so a disabled button's shadow fades with it.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    // A widget holds one graphics effect and owns it, so an existing shadow is adjusted and not
    // replaced.
    if (shadow == nullptr) {
        shadow = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(shadow);
    }
    shadow->setBlurRadius(shadowBlur * 2);
    shadow->setOffset(0, shadowOffsetY);
    shadow->setColor(FlightPalette::withOpacity(FlightPalette::accent(), 0.2));
}

void FlightButton::paintEvent(QPaintEvent*) {
    const bool dark = FlightPalette::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());

    const QRectF bounds = rect();
    // Scales about the centre: at 0.97 a button 100 wide spans 1.5 to 98.5. Everything painted
    // below, text and focus ring included, shrinks with it.
    painter.translate(bounds.center());
    painter.scale(m_pressScale, m_pressScale);
    painter.translate(-bounds.center());

    if (m_look != Look::borderless) {
        if (m_look == Look::prominent) {
            QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
            fill.setColorAt(0, FlightPalette::accent());
            fill.setColorAt(1, FlightPalette::withOpacity(FlightPalette::accent(), 0.84));
            painter.setBrush(fill);
        } else {
            painter.setBrush(FlightPalette::white(plainFillOpacity(dark)));
        }
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);

        const double border = m_look == Look::prominent ? 0.26 : plainBorderOpacity(dark);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FlightPalette::white(border), 1.0));
        // A 1px pen straddles its path, so the half-pixel inset keeps the whole stroke inside the
        // button. The radius shrinks by the same amount to stay parallel to the fill's corners.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }

    if (showsFocusRing()) {
        FocusRing::paint(painter, bounds.adjusted(1, 1, -1, -1), cornerRadius - 1, 2.0);
    }

    QRectF textArea = bounds;
    if (menu() != nullptr) {
        // A menu button: a small chevron at the trailing edge, the title centred before it.
        const QPointF tip(bounds.right() - horizontalInset + 1, bounds.center().y() + 1.5);
        QPainterPath chevron;
        chevron.moveTo(tip.x() - 7, tip.y() - 3);
        chevron.lineTo(tip.x() - 3.5, tip.y() + 0.5);
        chevron.lineTo(tip.x(), tip.y() - 3);
        painter.setPen(QPen(textColor(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        textArea.setRight(tip.x() - 7);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    // TextShowMnemonic draws an ampersand in the title as an underline below the next letter.
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void FlightButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        // Colours and opacity are looked up while painting, so a repaint is enough to pick up the
        // change.
        update();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(event);
}
