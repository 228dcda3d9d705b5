#pragma once

#include <QObject>

// Tells widgets that the application's palette changed (and with it, perhaps, light and dark).
// Widgets with a style sheet of their own are not sent a palette change by Qt, so they listen
// here instead.
class SchemeNotifier : public QObject {
    Q_OBJECT
public:
    static SchemeNotifier& instance();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SchemeNotifier();
};
