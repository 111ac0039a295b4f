/*
 * Converts the Windows system time to a TimePoint counted in microseconds from 1970.
 */
#include "Clock.h"

#include <windows.h>

namespace platform {

TimePoint SystemClock::now() const
{
    // 100-nanosecond steps since 1601-01-01.
    constexpr long long UnixEpochAsFileTime = 116444736000000000LL;
    FILETIME file {};
    GetSystemTimeAsFileTime(&file);
    const long long ticks
        = static_cast<long long>((static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
    // Ten steps make one microsecond; subtracting the epoch first makes 1970 zero.
    return TimePoint(std::chrono::microseconds((ticks - UnixEpochAsFileTime) / 10));
}

} // namespace platform
