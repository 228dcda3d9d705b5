#include "World/FlightWorld.h"

bool FlightWorld::startPlane(const QUuid&, const QString&, Rect) {
    return false;
}
void FlightWorld::stopPlane() {
    m_plane.reset();
}
void FlightWorld::updatePlane(const QUuid&, const QString&) {}
void FlightWorld::pausePlane() {}
void FlightWorld::resumePlane(std::optional<QString>) {}
void FlightWorld::flyPlane(double) {}
void FlightWorld::applyWind(const PlaneFlight&, FlightBody&, double) {}
QList<Point> FlightWorld::tourRoute() const {
    return {};
}
