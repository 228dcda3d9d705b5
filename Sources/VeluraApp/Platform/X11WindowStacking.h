#pragma once

#include "Platform/WindowStacking.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

// The stacking order an EWMH window manager publishes on the root window
// (_NET_CLIENT_LIST_STACKING), told of whenever it rewrites it. Only looks at the events it
// passes on: Qt and the other filters still need every property change of the root window.
class X11WindowStacking final : public WindowStacking, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11WindowStacking(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11WindowStacking() override;

    QList<std::int64_t> order() const override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_atom;
};
