#include "Clock.h"
#include "ClockChangeWatch.h"

namespace platform {

// Windows tells top-level windows (WM_TIMECHANGE); a wall-clock timer then
// aims again at its next tick, within a second.
SystemClockChangeWatch::SystemClockChangeWatch(std::int64_t)
{
}
SystemClockChangeWatch::~SystemClockChangeWatch() = default;

void SystemClockChangeWatch::arm(std::int64_t)
{
}

bool SystemClockChangeWatch::takeChange()
{
    return false;
}

std::int64_t SystemClockChangeWatch::expiry() const
{
    return -1;
}

std::unique_ptr<ClockChangeWatch> SystemClock::watchChanges() const
{
    return std::make_unique<SystemClockChangeWatch>();
}

} // namespace platform
