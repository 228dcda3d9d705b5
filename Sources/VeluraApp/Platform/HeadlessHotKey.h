#pragma once

#include "Platform/HotKey.h"

// No X11 display: there is no desktop to take a key from.
class HeadlessHotKey final : public HotKey {
public:
    static constexpr int noDisplay = -1;

    using HotKey::HotKey;

    int installHandler() override { return noDisplay; }
    int registerKey() override { return noDisplay; }
    void unregisterKey() override {}
    void removeHandler() override {}
};
