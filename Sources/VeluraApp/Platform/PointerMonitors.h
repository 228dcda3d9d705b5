#pragma once

#include <QObject>

// Tells of pointer movement. The local kind is Qt's own: moves over one of our windows, on every
// platform. The global kind covers the whole desktop and needs the window system: this base never
// sends it (tests emit it on demand); the X11 one listens to raw motion.
class PointerMonitors : public QObject {
    Q_OBJECT
public:
    explicit PointerMonitors(QObject* parent = nullptr);
    ~PointerMonitors() override;

Q_SIGNALS:
    void globalMouseMoved();
    void localMouseMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
