/*
 * Reads the system's real-time clock in whole microseconds, dropping the remaining nanoseconds.
 */
#include "Clock.h"

#include <time.h>

namespace platform {

TimePoint SystemClock::now() const
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return fromTimeT(ts.tv_sec) + std::chrono::microseconds(ts.tv_nsec / 1000);
}

} // namespace platform
