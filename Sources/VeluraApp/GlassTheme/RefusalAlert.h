#pragma once

#include <QString>

#include <functional>

// A request the app had to turn down, told to the user in an alert with one button.
struct RefusalAlert {
    QString message;
    QString informativeText;

    friend bool operator==(const RefusalAlert&, const RefusalAlert&) = default;
};

// Shows the alert in a window of its own and returns at once: nothing waits for "知道了", and
// the window goes when it is dismissed (or when the run ends).
void presentAlert(const RefusalAlert& alert);
// Shows the alert and returns once it is dismissed: for a start that cannot go on, where nothing
// else runs.
void presentAlertAndWait(const RefusalAlert& alert);

// Who shows refusals: the alert window in the app, a recorder in tests.
using RefusalPresenter = std::function<void(const RefusalAlert&)>;
