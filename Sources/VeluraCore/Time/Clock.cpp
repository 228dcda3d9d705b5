/*
 * Implements the shared clock with the standard library: system_clock gives dates, steady_clock
 * gives uptime.
 */
#include "Time/Clock.h"

#include <QDateTime>

#include <chrono>

namespace {
class SystemClock final : public Clock {
public:
    Date now() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return Date::fromUnixSeconds(std::chrono::duration<double>(since).count());
    }
    double uptime() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double>(since).count();
    }
};
} // namespace

Clock& Clock::system() {
    // Built on the first call; the language makes that initialisation thread-safe.
    static SystemClock clock;
    return clock;
}
