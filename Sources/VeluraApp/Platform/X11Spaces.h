#pragma once

#include "Platform/Spaces.h"

// EWMH desktops: windows are made sticky with _NET_WM_DESKTOP = 0xFFFFFFFF.
class X11Spaces final : public Spaces {
public:
    bool isOnActiveSpace(const QWidget& window) const override;
    void joinAllSpaces(QWidget& window) override;
};
