#pragma once

#include "Platform/PointerMonitors.h"

#include <QAbstractNativeEventFilter>

// Global moves from the X Input extension's raw motion on the root window, which the server sends
// whatever window the pointer is over, selected only while global monitoring is on. The moves of
// one turn of the event loop are told once.
class X11PointerMonitors final : public PointerMonitors, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11PointerMonitors(QObject* parent = nullptr);
    ~X11PointerMonitors() override;

protected:
    void monitorGlobally(bool monitoring) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::uint8_t m_inputOpcode = 0;
    bool m_pending = false;
};
