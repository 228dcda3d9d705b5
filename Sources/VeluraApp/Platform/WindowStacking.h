#pragma once

#include <QList>
#include <QObject>

#include <cstdint>

// The window manager's stacking order of the windows it manages, and word whenever it changes.
// This base is the headless one: no window manager, so no order and never a change.
class WindowStacking : public QObject {
    Q_OBJECT
public:
    explicit WindowStacking(QObject* parent = nullptr);
    ~WindowStacking() override;

    // The managed windows' numbers (as OverlayWindows::windowNumber gives them), bottom first;
    // empty where no window manager says.
    virtual QList<std::int64_t> order() const;

Q_SIGNALS:
    void changed();
};
