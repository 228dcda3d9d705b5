#pragma once

#include "Platform/HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <cstdint>

// Grabs the H key with Control, Alt (Mod1) and Super (Mod4) on the root window, once for each
// combination of Caps Lock and Num Lock, so the lock keys do not get in the way. The presses are
// picked out of Qt's XCB event stream before Qt sees them.
class X11HotKey final : public HotKey, public QAbstractNativeEventFilter {
public:
    using HotKey::HotKey;
    ~X11HotKey() override;

    int installHandler() override;
    int registerKey() override;
    void unregisterKey() override;
    void removeHandler() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    void ungrab(const QList<Grab>& grabs);

    bool m_installed = false;
    QList<Grab> m_grabs;
    QList<std::uint8_t> m_keycodes;
    std::uint32_t m_root = 0;
};
