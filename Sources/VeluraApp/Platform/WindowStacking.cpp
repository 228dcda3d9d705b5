/*
 * Gives the base an empty order and nothing that emits changed().
 */
#include "Platform/WindowStacking.h"

WindowStacking::WindowStacking(QObject* parent)
    : QObject(parent) {}

WindowStacking::~WindowStacking() = default;

QList<std::int64_t> WindowStacking::order() const {
    return {};
}
