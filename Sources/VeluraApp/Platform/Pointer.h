#pragma once

#include "World/Geometry.h"

// Where the mouse pointer is, in global points with y upwards, and which buttons are down.
class Pointer {
public:
    // Bits of pressedMouseButtons().
    static constexpr int leftButton = 1 << 0;
    static constexpr int rightButton = 1 << 1;
    static constexpr int middleButton = 1 << 2;

    virtual ~Pointer() = default;
    virtual Point location() const = 0;
    // The buttons held down anywhere on the desktop, not only over our own windows.
    virtual int pressedMouseButtons() const = 0;
};
