#pragma once

#include "Models/AppState.h"
#include "Time/Clock.h"

#include <QString>

// The states a new test directory is seeded with.
namespace SampleStates {
// "sample": ten balloons, three to-dos, a long-term task and a reminder; "overdue": the same with
// the first to-do a minute past its deadline; "stress": 59 balloons each carrying a to-do, which
// with the long-term task fills the limit of flying objects. Any other mode gives "sample".
AppState sampleState(const QString& mode, const Clock& clock);
} // namespace SampleStates
