#pragma once

#include <QString>

#include <functional>

// A request the app had to turn down, told to the user in a modal alert with one button.
struct RefusalAlert {
    QString message;
    QString informativeText;

    friend bool operator==(const RefusalAlert&, const RefusalAlert&) = default;
};

// Shows the alert and waits until the user dismisses it with "知道了".
void presentModally(const RefusalAlert& alert);

// Who shows refusals: the modal alert in the app, a recorder in tests.
using RefusalPresenter = std::function<void(const RefusalAlert&)>;
