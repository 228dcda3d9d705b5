#pragma once

#include <QObject>

// What the system tells a running desktop app about itself: sleep and wake of the machine and of
// its screens, a change of the current virtual desktop, and the wall clock being set. This base
// never emits by itself (no system to listen to): it is the headless platform, and tests emit
// the signals on demand. The Linux implementation listens to logind, the X server and a timerfd.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void willSleep();
    void screensDidSleep();
    void didWake();
    void screensDidWake();
    void activeSpaceDidChange();
    void systemClockDidChange();
};
