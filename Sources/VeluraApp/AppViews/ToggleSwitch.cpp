/*
 * Draws a checkable button as a 32 by 18 pill whose knob sits on the side of its checked state.
 * Clicks, toggling and signals come from QAbstractButton, so this code only fixes the size and
 * paints.
 */
#include "AppViews/ToggleSwitch.h"

#include "GlassTheme/FlightPalette.h"

#include <QPainter>

namespace {

constexpr int trackWidth = 32;
constexpr int trackHeight = 18;
constexpr int knobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleLabel, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setAccessibleName(accessibleLabel);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const {
    return QSize(trackWidth, trackHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, trackWidth, trackHeight);
    const qreal radius = trackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? FlightPalette::accent()
                                 : FlightPalette::withOpacity(FlightPalette::ink(), 0.16));
    painter.drawRoundedRect(track, radius, radius);
    // Qt sets this window attribute once focus has moved by keyboard, so the ring stays hidden for
    // people who use the mouse.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(FlightPalette::withOpacity(FlightPalette::accent(), 0.5), 1.5));
        // The 1.5 wide pen straddles its path, so an inset of half that, 0.75, keeps the stroke
        // inside the widget.
        painter.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
    const qreal knob = trackHeight - 2 * knobInset;
    // The knob is 18 - 2 * 2 = 14 wide, so x is 32 - 2 - 14 = 16 when checked and 2 when not.
    const qreal x = isChecked() ? trackWidth - knobInset - knob : knobInset;
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, knobInset, knob, knob));
}
