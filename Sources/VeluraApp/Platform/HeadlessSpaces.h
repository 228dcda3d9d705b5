#pragma once

#include "Platform/Spaces.h"

// No window manager to ask: one desktop, which every window is on.
class HeadlessSpaces final : public Spaces {
public:
    bool isOnActiveSpace(const QWidget&) const override { return true; }
    void joinAllSpaces(QWidget&) override {}
};
