/*
 * Pairs a date-time edit with a separate stepper. A step is turned into stepBy() on the edit's
 * current section, and changes of the edit's value are passed on through dateTimeChanged. The edit
 * holds the value; the stepper holds none.
 */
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
    , m_edit(new QDateTimeEdit(this))
    , m_stepper(new FlightStepper(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_edit);
    layout->addWidget(m_stepper);

    m_edit->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_edit->setDisplayFormat(QStringLiteral("yyyy/M/d HH:mm"));
    m_edit->setTimeSpec(Qt::LocalTime);
    m_edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // stepBy() moves the current section, so until the user picks another one the stepper moves
    // days.
    m_edit->setCurrentSection(QDateTimeEdit::DaySection);
    m_edit->setFont(FlightFont::font(13));
    m_edit->setAccessibleName(QStringLiteral("截止"));
    m_edit->setMinimumWidth(136);
    FieldLook::apply(m_edit, QStringLiteral("QDateTimeEdit"));
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            [this] { FieldLook::apply(m_edit, QStringLiteral("QDateTimeEdit")); });

    // The stepper only reports direction: it rests at 0 between steps.
    m_stepper->setRange(-1, 1);
    m_stepper->setValue(0);
    connect(m_stepper, &FlightStepper::stepped, this, [this](std::int64_t direction) {
        // Returning to 0 keeps both directions open: after a step up to 1, the range of -1 to 1
        // would leave no room for another.
        m_stepper->setValue(0);
        m_edit->stepBy(static_cast<int>(direction));
    });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DeadlinePicker::dateTimeChanged);
}
