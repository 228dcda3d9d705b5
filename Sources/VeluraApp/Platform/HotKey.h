#pragma once

#include <QObject>

// The hide hot key, Control+Alt+Super+H, taken for the whole desktop so it works whichever
// program has the keyboard. Statuses are 0 for success, an X error code when the X server refused
// (BadAccess = 10 when another program holds the combination), or -1 without an X11 display.
class HotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching the key events the combination will send.
    virtual int installHandler() = 0;
    // Takes the combination; only after the handler was installed.
    virtual int registerKey() = 0;
    virtual void unregisterKey() = 0;
    virtual void removeHandler() = 0;

Q_SIGNALS:
    void pressed();
};
