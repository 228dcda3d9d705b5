#include "World/FlightWorld.h"

void FlightWorld::recall(const QUuid&, Point, double) {}
void FlightWorld::release(const QUuid&) {}
bool FlightWorld::beginDrag(const QUuid& id) {
    return m_bodies.contains(id);
}
void FlightWorld::drag(const QUuid&, Point) {}
void FlightWorld::endDrag(const QUuid&) {}
void FlightWorld::gatherNearbyBalloons() {}
void FlightWorld::releaseSuction(bool) {
    m_suctionCenter.reset();
    m_suctionRadius = 0;
    m_gatherOffsets.clear();
}
void FlightWorld::testCircleGesture() {}
