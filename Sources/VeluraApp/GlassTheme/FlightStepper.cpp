/*
 * Keeps a value and a range and changes the value by one for each completed click on the upper or
 * lower half. A press only records the half and tints it; the release decides whether to step.
 * Both step methods check canStepUp() or canStepDown() first, and the same checks choose the
 * chevron colours, so an arrow looks faint exactly when its step would do nothing.
 */
#include "GlassTheme/FlightStepper.h"

#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int stepperWidth = 20;
constexpr int stepperHeight = 28;
constexpr qreal stepperRadius = 6;

// The sign of dy turns the chevron over. As y grows downwards, an upward one (dy = -2) starts its
// arms 2 px below the centre and has its tip 2 px above it.
void paintChevron(QPainter& painter, QPointF center, bool up, const QColor& color) {
    const qreal dx = 3.5;
    const qreal dy = up ? -2.0 : 2.0;
    QPainterPath path;
    path.moveTo(center.x() - dx, center.y() - dy);
    path.lineTo(center.x(), center.y() + dy);
    path.lineTo(center.x() + dx, center.y() - dy);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

FlightStepper::FlightStepper(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
}

void FlightStepper::setValue(std::int64_t value) {
    // Stored as given, without clamping, so the value may lie outside the range.
    m_value = value;
    update();
}

void FlightStepper::setRange(std::int64_t minimum, std::int64_t maximum) {
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, so (5, 2) becomes 5 to 5. std::clamp in the
    // step methods needs its bounds in this order.
    m_maximum = std::max(minimum, maximum);
    update();
}

bool FlightStepper::canStepUp() const {
    return isEnabled() && m_value < m_maximum;
}

bool FlightStepper::canStepDown() const {
    return isEnabled() && m_value > m_minimum;
}

void FlightStepper::stepUp() {
    if (!canStepUp()) {
        return;
    }
    // Adding one cannot overflow, since the value is known to be below the maximum. A value under
    // the range jumps to its edge: with 1 to 10, stepping up from -5 gives 1.
    m_value = std::clamp(m_value + 1, m_minimum, m_maximum);
    update();
    Q_EMIT stepped(m_value);
}

void FlightStepper::stepDown() {
    if (!canStepDown()) {
        return;
    }
    // The mirror case: with 1 to 10, stepping down from 20 gives 10, not 19.
    m_value = std::clamp(m_value - 1, m_minimum, m_maximum);
    update();
    Q_EMIT stepped(m_value);
}

QSize FlightStepper::sizeHint() const {
    return QSize(stepperWidth, stepperHeight);
}

void FlightStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.38);
    }
    const QRectF bounds = rect();
    GlassCard::paintFill(painter, bounds, stepperRadius);
    if (m_pressedHalf != 0) {
        const QRectF half = m_pressedHalf > 0 ? QRectF(0, 0, width(), height() / 2.0)
                                              : QRectF(0, height() / 2.0, width(), height() / 2.0);
        // The tinted half has square corners, so it is clipped to the rounded shape. The restore
        // drops the clip before the border and chevrons are drawn.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(bounds, stepperRadius, stepperRadius);
        painter.setClipPath(clip);
        painter.fillRect(half, FlightPalette::withOpacity(FlightPalette::accent(), 0.18));
        painter.restore();
    }
    GlassCard::paintBorder(painter, bounds, stepperRadius);
    painter.setPen(QPen(FlightPalette::white(0.35), 1.0));
    painter.drawLine(QPointF(4, height() / 2.0), QPointF(width() - 4, height() / 2.0));

    const QColor on = FlightPalette::ink();
    const QColor off = FlightPalette::tertiary();
    // At a height of 28 the centres lie at about 7.6 and 20.4, equally far from the divider at 14.
    paintChevron(painter, QPointF(width() / 2.0, height() * 0.27), true, canStepUp() ? on : off);
    paintChevron(painter, QPointF(width() / 2.0, height() * 0.73), false, canStepDown() ? on : off);
}

void FlightStepper::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The divider itself belongs to the lower half: y = 14 of 28 gives -1.
    m_pressedHalf = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    event->accept();
}

void FlightStepper::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressedHalf == 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The half is copied and cleared before stepping, so a slot connected to stepped() already
    // finds the press over.
    const int half = m_pressedHalf;
    m_pressedHalf = 0;
    update();
    // Letting go outside the control cancels the step. Inside it, the half that was pressed
    // counts, even if the pointer has moved to the other one.
    if (rect().contains(event->position().toPoint())) {
        if (half > 0) {
            stepUp();
        } else {
            stepDown();
        }
    }
    event->accept();
}

void FlightStepper::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || FlightPalette::isSchemeEvent(event)) {
        update();
    }
    QWidget::changeEvent(event);
}
