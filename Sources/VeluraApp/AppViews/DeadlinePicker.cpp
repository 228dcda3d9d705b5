#include "AppViews/DeadlinePicker.h"

#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightStepper.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>

DeadlinePicker::DeadlinePicker(QWidget* parent)
    : QWidget(parent)
    , field(new QDateTimeEdit(this))
    , sectionStepper(new FlightStepper(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(field);
    layout->addWidget(sectionStepper);

    field->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    field->setDisplayFormat(QStringLiteral("yyyy/M/d HH:mm"));
    field->setTimeSpec(Qt::LocalTime);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setCurrentSection(QDateTimeEdit::DaySection);
    field->setFont(FlightFont::font(13));
    field->setAccessibleName(QStringLiteral("截止"));
    field->setMinimumWidth(136);
    FieldLook::apply(field, QStringLiteral("QDateTimeEdit"));
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            [this] { FieldLook::apply(field, QStringLiteral("QDateTimeEdit")); });

    // The stepper only reports direction: it rests at 0 between steps.
    sectionStepper->setRange(-1, 1);
    sectionStepper->setValue(0);
    connect(sectionStepper, &FlightStepper::stepped, this, [this](std::int64_t direction) {
        sectionStepper->setValue(0);
        field->stepBy(static_cast<int>(direction));
    });
    connect(field, &QDateTimeEdit::dateTimeChanged, this, &DeadlinePicker::dateTimeChanged);
}
