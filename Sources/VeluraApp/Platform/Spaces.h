#pragma once

class QWidget;

// Virtual desktops. Our floating windows are put on every desktop, so they are always on the
// active one; the question still goes through here so the answer has one home.
class Spaces {
public:
    virtual ~Spaces() = default;
    virtual bool isOnActiveSpace(const QWidget& window) const = 0;
    // Asks the window manager to show the window on every desktop. Call before the first show.
    virtual void joinAllSpaces(QWidget& window) = 0;
};
