/*
 * Keeps the number only as the line edit's text and parses it again on each value() call, so there
 * is no second copy to hold in step.
 */
#include "GlassTheme/NumberField.h"

#include "GlassTheme/FieldLook.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/SchemeNotifier.h"

#include <QIntValidator>
#include <QLocale>

#include <limits>

NumberField::NumberField(const QString& title, QWidget* parent)
    : QLineEdit(parent) {
    auto* validator =
        new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), this);
    // The C locale makes the validator accept plain digits without depending on the system's
    // locale, in line with toInt() in value().
    validator->setLocale(QLocale::c());
    setValidator(validator);
    setAccessibleName(title);
    // Like a titled field, an empty one shows its title.
    setPlaceholderText(title);
    setFont(FlightFont::font(13));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyLook();
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] { applyLook(); });
    // textEdited, unlike textChanged, stays silent when setValue() writes the text.
    connect(this, &QLineEdit::textEdited, this, [this] { Q_EMIT valueEdited(value()); });
}

std::optional<int> NumberField::value() const {
    bool ok = false;
    const int number = text().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return number;
}

void NumberField::setValue(int value) {
    // Leaves text alone that already reads as this number: "007" stays as typed when 7 is set, and
    // the cursor does not jump.
    if (this->value() == value) {
        return;
    }
    setText(QString::number(value));
}

void NumberField::applyLook() {
    FieldLook::apply(this, QStringLiteral("QLineEdit"));
}
