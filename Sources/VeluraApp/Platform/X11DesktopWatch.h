#pragma once

#include "Platform/CurrentDesktop.h"

#include <QAbstractNativeEventFilter>

#include <optional>

struct xcb_connection_t;
class SystemEvents;

// Reports a switch of the current virtual desktop (the root window's _NET_CURRENT_DESKTOP) as
// activeSpaceDidChange. Only looks at the events it passes on: Qt and the other filters still
// need every property change of the root window.
class X11DesktopWatch final : public QAbstractNativeEventFilter {
public:
    X11DesktopWatch(SystemEvents& events, xcb_connection_t* connection);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::optional<std::uint32_t> readDesktop() const;

    SystemEvents& m_events;
    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint32_t m_atom;
    CurrentDesktop m_currentDesktop;
};
