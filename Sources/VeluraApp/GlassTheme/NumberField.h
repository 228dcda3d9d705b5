#pragma once

#include <QLineEdit>

#include <optional>

// A small integer field in the rounded-border look. It takes any integer the user types (range
// checks are its owner's business); text that is not a number yet (empty, a lone minus sign)
// reads as no value.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(const QString& title, QWidget* parent = nullptr);

    std::optional<int> value() const;
    void setValue(int value);

Q_SIGNALS:
    // Each edit by the user, with the value now in the field (none while it is not a number).
    void valueEdited(std::optional<int> value);

private:
    void applyLook();
};
