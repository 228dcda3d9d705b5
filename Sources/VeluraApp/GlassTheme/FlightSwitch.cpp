/*
 * Leaves clicks, keys and the checked state to QAbstractButton and only supplies the size and the
 * picture. sizeHint() and paintEvent() measure the label in the same way, so the track drawn after
 * it fits the width that was asked for; change one and the other must follow.
 */
#include "GlassTheme/FlightSwitch.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FocusRing.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int trackWidth = 30;
constexpr int trackHeight = 17;
constexpr int labelGap = 10;
} // namespace

FlightSwitch::FlightSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setFont(FlightFont::font(13));
    setAccessibleName(label);
    // Tab can reach the switch, but a click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
}

QSize FlightSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    // A label 60 px wide gives 60 + 10 + 30 = 100 px. The height is that of the taller part plus 2
    // px.
    return QSize(metrics.horizontalAdvance(text()) + labelGap + trackWidth,
                 qMax(metrics.height(), trackHeight) + 2);
}

QSize FlightSwitch::minimumSizeHint() const {
    return sizeHint();
}

void FlightSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        // Applies to everything drawn below, so label, track and knob fade together.
        painter.setOpacity(0.38);
    }
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(text());
    painter.setPen(FlightPalette::ink());
    painter.setFont(font());
    painter.drawText(QRect(0, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());

    const QRectF track(labelWidth + labelGap, (height() - trackHeight) / 2.0, trackWidth,
                       trackHeight);
    const bool dark = FlightPalette::isDark();
    const QColor off = dark ? FlightPalette::white(0.18) : QColor::fromRgbF(0, 0, 0, 0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? FlightPalette::accent() : off);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    if (hasFocus()) {
        // The box grows by 2 px on each side and the radius by the same 2 px, from 8.5 to 10.5,
        // which keeps the ring parallel to the track.
        FocusRing::paint(painter, track.adjusted(-2, -2, 2, 2), trackHeight / 2.0 + 2, 2.0);
        // Otherwise the ring's pen would outline the knob.
        painter.setPen(Qt::NoPen);
    }

    // The knob is 17 - 3 = 14 px across, leaving 1.5 px round it. Between off and on it moves 30 -
    // 3 - 14 = 13 px.
    const qreal knob = trackHeight - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    // A faint shadow, half a pixel lower than the knob and drawn first so that it shows only along
    // the lower edge.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 2.0, knob, knob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

void FlightSwitch::changeEvent(QEvent* event) {
    if (FlightPalette::isSchemeEvent(event) || event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}
