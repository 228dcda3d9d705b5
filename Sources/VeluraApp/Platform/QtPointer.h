#pragma once

#include "Platform/Pointer.h"

class Screens;

// The system pointer as Qt sees it (QCursor::pos()), converted with the screens' geometry. The
// buttons come from the X server when there is one: Qt only hears of presses in our own windows.
class QtPointer final : public Pointer {
public:
    explicit QtPointer(const Screens& screens);
    Point location() const override;
    int pressedMouseButtons() const override;

private:
    const Screens& m_screens;
};
