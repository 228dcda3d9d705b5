#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

// Tells when the compositing manager goes away. It owns the _NET_WM_CM_S<screen> selection while
// it runs; XFixes reports each change of that selection's owner, and one that leaves it without
// an owner (the owner's window destroyed, its client gone, or the selection let go) means the
// transparent windows now show black. A new owner is no news. Nothing is reported unless asked
// for, nor where the server has no XFixes.
class X11CompositorWatch final : public QAbstractNativeEventFilter {
public:
    X11CompositorWatch(xcb_connection_t* connection, std::function<void()> onLost);
    ~X11CompositorWatch() override;

    void setWatching(bool watching);
    bool isWatching() const { return m_watching; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection;
    std::function<void()> m_onLost;
    std::uint32_t m_root = 0;
    std::uint32_t m_selection = 0;
    std::uint8_t m_notifyEvent = 0;
    bool m_available = false;
    bool m_watching = false;
};
