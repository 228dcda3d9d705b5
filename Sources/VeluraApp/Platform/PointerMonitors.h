#pragma once

#include <QObject>

// Tells of pointer movement. The local kind is Qt's own: moves over one of our windows, on every
// platform. The global kind covers the whole desktop and needs the window system: this base never
// sends it (tests emit it on demand); the X11 one listens to raw motion, and only while global
// monitoring is on, since every move anywhere on the desktop would wake the process.
class PointerMonitors : public QObject {
    Q_OBJECT
public:
    explicit PointerMonitors(QObject* parent = nullptr);
    ~PointerMonitors() override;

    // Off at first. The window system hears of a change only.
    bool globalMonitoring() const { return m_globalMonitoring; }
    void setGlobalMonitoring(bool monitoring);

Q_SIGNALS:
    void globalMouseMoved();
    void localMouseMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Starts or stops the window system's global moves; called on a change only.
    virtual void monitorGlobally(bool monitoring);

private:
    bool m_globalMonitoring = false;
};
