#include "GlassTheme/FlightButton.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal cornerRadius = 12;
constexpr int horizontalInset = 15;
constexpr int verticalInset = 9;
constexpr int pressDurationMs = 120;
constexpr qreal shadowBlur = 7;
constexpr qreal shadowOffsetY = 3;

} // namespace

FlightButton::FlightButton(const QString& text, Look look, QWidget* parent)
    : QPushButton(text, parent)
    , buttonLook(look)
    , pressAnimation(new QVariantAnimation(this)) {
    setFont(FlightFont::font(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    pressAnimation->setDuration(pressDurationMs);
    pressAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePressed(false); });
    updateShadow();
}

void FlightButton::setDestructive(bool on) {
    destructive = on;
    update();
}

double FlightButton::contentOpacity() const {
    return isEnabled() ? 1.0 : disabledOpacity;
}

QColor FlightButton::textColor() const {
    if (buttonLook == Look::prominent) {
        return Qt::white;
    }
    return destructive ? FlightPalette::red() : FlightPalette::ink();
}

QSize FlightButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * horizontalInset,
                 metrics.height() + 2 * verticalInset);
}

QSize FlightButton::minimumSizeHint() const {
    return sizeHint();
}

void FlightButton::animatePressed(bool pressed) {
    pressAnimation->stop();
    pressAnimation->setStartValue(scale);
    pressAnimation->setEndValue(pressed ? pressedScale : 1.0);
    pressAnimation->start();
}

void FlightButton::updateShadow() {
    if (buttonLook != Look::prominent) {
        return;
    }
    // The effect shadows what the button painted, so a disabled button's shadow fades with it.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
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
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());

    if (buttonLook != Look::borderless) {
        if (buttonLook == Look::prominent) {
            QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
            fill.setColorAt(0, FlightPalette::accent());
            fill.setColorAt(1, FlightPalette::withOpacity(FlightPalette::accent(), 0.84));
            painter.setBrush(fill);
        } else {
            painter.setBrush(FlightPalette::white(plainFillOpacity(dark)));
        }
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);

        const double border = buttonLook == Look::prominent ? 0.26 : plainBorderOpacity(dark);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FlightPalette::white(border), 1.0));
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }

    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void FlightButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        update();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(event);
}
