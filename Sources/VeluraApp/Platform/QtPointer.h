#pragma once

#include "Platform/Pointer.h"

class Screens;

// The system pointer as Qt sees it (QCursor::pos()), converted with the screens' geometry.
class QtPointer final : public Pointer {
public:
    explicit QtPointer(const Screens& screens);
    Point location() const override;

private:
    const Screens& screens;
};
