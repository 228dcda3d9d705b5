#pragma once

#include "World/Geometry.h"

// Where the mouse pointer is, in global points with y upwards.
class Pointer {
public:
    virtual ~Pointer() = default;
    virtual Point location() const = 0;
};
