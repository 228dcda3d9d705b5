// The overlay's one-second schedule and its reactions to sleep, wake, a change of desktop and a
// change of the system clock. The schedule's own work (presenting due to-dos, flying reminder
// planes) is not here yet: these keep the frame loop's policy current and otherwise wait for it.
#include "OverlayController/OverlayController.h"

#include "Models/Clock.h"

void OverlayController::checkSchedule() {
    updateAnimation();
    // Reminder times up to now count as looked at.
    m_lastScheduleCheck = m_clock.now();
}

void OverlayController::sleep() {
    // The reaction to sleep comes with the schedule.
}

void OverlayController::wake() {
    // The reaction to waking comes with the schedule.
}

void OverlayController::spaceChanged() {
    // The reaction to a change of desktop comes with the schedule.
}

void OverlayController::clockChanged() {
    // The reaction to the clock being set comes with the schedule.
}
