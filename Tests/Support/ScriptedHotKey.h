#pragma once

#include "Platform/HotKey.h"

#include <QStringList>

#include <functional>

// A hot key whose installation and registration answer what the test says, and that records
// the calls it gets.
class ScriptedHotKey final : public HotKey {
public:
    int installStatus = 0;
    int registerStatus = 0;
    QStringList calls;
    std::function<void()> onUnregister;

    int installHandler() override {
        calls << QStringLiteral("install");
        return installStatus;
    }
    int registerKey() override {
        calls << QStringLiteral("register");
        return registerStatus;
    }
    void unregisterKey() override {
        calls << QStringLiteral("unregister");
        if (onUnregister)
            onUnregister();
    }
    void removeHandler() override { calls << QStringLiteral("remove"); }

    void press() { Q_EMIT pressed(); }
};
