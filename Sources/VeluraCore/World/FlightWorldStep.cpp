#include "World/FlightWorld.h"

void FlightWorld::update(double dt, double now) {
    if (m_screens.isEmpty() || !(dt > 0))
        return;
    m_simulationTime = now;
}

void FlightWorld::advance(double, double) {}
void FlightWorld::stepDeparting(FlightBody&, const StepFactors&) const {}
void FlightWorld::stepGathered(FlightBody&, Point, const StepFactors&) const {}
void FlightWorld::stepScattering(FlightBody&, const StepFactors&) const {}
void FlightWorld::stepRecalled(FlightBody&, const StepFactors&) {}
void FlightWorld::stepReturning(FlightBody&, const StepFactors&) {}
void FlightWorld::stepCruising(FlightBody&, double, const StepFactors&) {}
void FlightWorld::resolveCollisions() {}
