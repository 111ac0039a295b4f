#include "platform/ClockChangeWatch.h"

namespace platform {

// Windows tells top-level windows (WM_TIMECHANGE); a wall-clock timer then
// aims again at its next tick, within a second.
ClockChangeWatch::ClockChangeWatch() = default;
ClockChangeWatch::~ClockChangeWatch() = default;

void ClockChangeWatch::arm()
{
}

bool ClockChangeWatch::takeChange()
{
    return false;
}

} // namespace platform
