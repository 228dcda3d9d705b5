/*
 * Gives a button a spoken state by keeping it as a dynamic property and answering accessibility
 * queries from that property. Callers go through set(), which registers the factory once, writes
 * the property, drops an interface of the plain kind, and then announces a changed value. The
 * factory builds the special interface just for buttons that already hold the property, so the
 * property must be written before Qt asks for an interface.
 */
#include "AppViews/AccessibleValue.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace {

constexpr char valueProperty[] = "nubiroAccessibleValue";

class ValuedButtonAccessible : public QAccessibleWidget {
public:
    explicit ValuedButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {
        // Names the signal by signature, so that objects connected to it are reported as
        // controlled by this button.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return AccessibleValue::of(button());
        // The button's caption stands in for the name unless an accessible name was set
        // explicitly.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // click() follows the normal button path: it emits clicked, and does nothing while the
        // button is disabled.
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && button->property(valueProperty).isValid())
        return new ValuedButtonAccessible(button);
    // Null lets Qt go on to its other factories, so buttons without a value keep their usual
    // interface.
    return nullptr;
}

} // namespace

namespace AccessibleValue {

void set(QAbstractButton* button, const QString& value) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // Both flags compare against the old property, so they must be read before setProperty()
    // overwrites it; afterwards, changed would be false.
    const bool first = !button->property(valueProperty).isValid();
    const bool changed = of(button) != value;
    button->setProperty(valueProperty, value);
    if (first) {
        // An interface made before the value existed (setting a name or text can make one) is
        // the plain one: drop it so the next query builds ours.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(button);
        if (existing && !dynamic_cast<ValuedButtonAccessible*>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(button, value);
        QAccessible::updateAccessibility(&event);
    }
}

QString of(const QAbstractButton* button) {
    return button->property(valueProperty).toString();
}

} // namespace AccessibleValue
