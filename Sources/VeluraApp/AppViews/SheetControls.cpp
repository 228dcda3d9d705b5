#include "AppViews/SheetControls.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FlightStepper.h"

#include <QEvent>
#include <QPainter>

namespace SheetControls {

namespace {

constexpr double dividerWhiteOpacity = 0.3;
constexpr int pickerStepperGap = 3;

QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// Shared by the text field and the time picker: a translucent fill, a hairline border and an
// accent border while focused.
QString fieldStyle(const QString& selector) {
    const bool dark = FlightPalette::isDark();
    const QColor fill = dark ? FlightPalette::white(0.08) : FlightPalette::white(0.7);
    const QColor border = FlightPalette::withOpacity(FlightPalette::ink(), dark ? 0.25 : 0.18);
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: 6px; padding: 3px 6px;"
                          " selection-background-color: %5; }"
                          "%1:focus { border: 1px solid %6; }")
        .arg(selector, rgba(fill), rgba(FlightPalette::ink()), rgba(border),
             rgba(FlightPalette::withOpacity(FlightPalette::accent(), 0.35)),
             rgba(FlightPalette::withOpacity(FlightPalette::accent(), 0.8)));
}

} // namespace

RoundedField::RoundedField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(FlightFont::font(13));
    applyStyle();
}

void RoundedField::applyStyle() {
    setStyleSheet(fieldStyle(QStringLiteral("QLineEdit")));
    QPalette colors = palette();
    colors.setColor(QPalette::PlaceholderText, FlightPalette::tertiary());
    setPalette(colors);
}

void RoundedField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyStyle();
    QLineEdit::changeEvent(event);
}

TimePicker::TimePicker(const QString& accessibleLabel, QWidget* parent)
    : QTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    setAccessibleName(accessibleLabel);
    setFont(FlightFont::font(13));
    setWrapping(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    applyStyle();
}

void TimePicker::applyStyle() {
    setStyleSheet(fieldStyle(QStringLiteral("QTimeEdit")));
}

void TimePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyStyle();
    QTimeEdit::changeEvent(event);
}

Divider::Divider(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FlightPalette::withOpacity(FlightPalette::ink(), 0.12));
    painter.fillRect(rect(), FlightPalette::white(dividerWhiteOpacity));
}

RoundedField* roundedField(const QString& placeholder, QWidget* parent) {
    return new RoundedField(placeholder, parent);
}

TimePicker* timePicker(const QString& accessibleLabel, QWidget* parent) {
    return new TimePicker(accessibleLabel, parent);
}

QHBoxLayout* withStepper(QTimeEdit* picker, QWidget* parent) {
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(pickerStepperGap);
    pair->addWidget(picker);
    auto* stepper = new FlightStepper(parent);
    stepper->setAccessibleName(picker->accessibleName());
    // The stepper only reports a direction; it rests in the middle of a three-value range.
    stepper->setRange(-1, 1);
    stepper->setValue(0);
    QObject::connect(stepper, &FlightStepper::stepped, picker,
                     [picker, stepper](std::int64_t value) {
                         picker->stepBy(value > 0 ? 1 : -1);
                         stepper->setValue(0);
                     });
    pair->addWidget(stepper);
    return pair;
}

} // namespace SheetControls
