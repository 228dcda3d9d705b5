#pragma once

#include "Platform/Pointer.h"

// A pointer that stays where its owner puts it (tests, headless runs).
class FixedPointer final : public Pointer {
public:
    explicit FixedPointer(Point location = {})
        : m_location(location) {}
    Point location() const override { return m_location; }
    int pressedMouseButtons() const override { return m_pressedMouseButtons; }
    void setLocation(Point location) { m_location = location; }
    void setPressedMouseButtons(int pressed) { m_pressedMouseButtons = pressed; }

private:
    Point m_location;
    int m_pressedMouseButtons = 0;
};
