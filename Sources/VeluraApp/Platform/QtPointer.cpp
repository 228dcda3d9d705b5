#include "Platform/QtPointer.h"

#include "Platform/Screens.h"

#include <QCursor>
#include <QPointF>

QtPointer::QtPointer(const Screens& screens)
    : screens(screens) {}

Point QtPointer::location() const {
    return screens.geometry().toGlobal(QPointF(QCursor::pos()));
}
