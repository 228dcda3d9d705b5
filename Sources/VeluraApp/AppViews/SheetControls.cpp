/*
 * Supplies the small controls of the sheets: a text field, a time editor, a separator line and a
 * layout that pairs the editor with a stepper. The field and the editor reapply their look
 * whenever SchemeNotifier reports a change. The separator only repaints, because it reads its
 * colours while painting.
 */
#include "AppViews/SheetControls.h"

#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QPainter>

namespace SheetControls {

namespace {

constexpr double dividerWhiteOpacity = 0.3;
constexpr int pickerStepperGap = 3;

} // namespace

RoundedField::RoundedField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(FlightFont::font(13));
    applyStyle();
    // A widget with its own style sheet is sent no palette change.
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] { applyStyle(); });
}

void RoundedField::applyStyle() {
    FieldLook::apply(this, QStringLiteral("QLineEdit"));
    FlightPalette::setColor(this, QPalette::PlaceholderText, FlightPalette::tertiary());
}

TimePicker::TimePicker(const QString& accessibleLabel, QWidget* parent)
    : QTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    setAccessibleName(accessibleLabel);
    setFont(FlightFont::font(13));
    setWrapping(true);
    // The built-in arrows are hidden; withStepper puts separate ones beside the picker.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    applyStyle();
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] { applyStyle(); });
}

void TimePicker::applyStyle() {
    FieldLook::apply(this, QStringLiteral("QTimeEdit"));
}

Divider::Divider(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FlightPalette::withOpacity(FlightPalette::ink(), 0.12));
    // Drawn second so that it lightens the ink beneath: of the 0.12 ink, 0.12 × 0.7 = 0.084
    // remains.
    painter.fillRect(rect(), FlightPalette::white(dividerWhiteOpacity));
}

RoundedField* roundedField(const QString& placeholder, QWidget* parent) {
    return new RoundedField(placeholder, parent);
}

TimePicker* timePicker(const QString& accessibleLabel, QWidget* parent) {
    return new TimePicker(accessibleLabel, parent);
}

// The returned layout has no parent yet, so the caller must add it to one. The picker needs its
// accessible name beforehand, since the stepper copies it here.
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
                         // Going back to 0 leaves room for a step either way. If the stepper
                         // stayed at 1, the top of its range, it could not report another step up.
                         stepper->setValue(0);
                     });
    pair->addWidget(stepper);
    return pair;
}

} // namespace SheetControls
