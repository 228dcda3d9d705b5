#pragma once

#include "Platform/Pointer.h"

// A pointer that stays where its owner puts it (tests, headless runs).
class FixedPointer final : public Pointer {
public:
    explicit FixedPointer(Point location = {})
        : where(location) {}
    Point location() const override { return where; }
    int pressedMouseButtons() const override { return buttons; }
    void setLocation(Point location) { where = location; }
    void setPressedMouseButtons(int pressed) { buttons = pressed; }

private:
    Point where;
    int buttons = 0;
};
