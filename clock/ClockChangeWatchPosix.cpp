#include "Clock.h"
#include "ClockChangeWatch.h"

#include <algorithm>
#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

SystemClockChangeWatch::SystemClockChangeWatch(std::int64_t firstExpiry)
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0)
        arm(firstExpiry);
}

SystemClockChangeWatch::~SystemClockChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SystemClockChangeWatch::arm(std::int64_t at)
{
    itimerspec timer {};
    // The kernel holds any later moment as its latest one.
    timer.it_value.tv_sec = static_cast<time_t>(std::min<std::int64_t>(at, std::numeric_limits<time_t>::max()));
    // Should the timer not take the moment, it stays unset and tells
    // nothing from then on; its descriptor stays open all the same, as a
    // notifier may be watching that number.
    ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr);
}

bool SystemClockChangeWatch::takeChange()
{
    if (m_fd < 0)
        return false;
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    if (n < 0 && errno == ECANCELED) {
        arm(Latest);
        return true;
    }
    // An expiry is no change of the clock, but the timer must be set again
    // or it would never tell of one.
    if (n == sizeof expirations)
        arm(Latest);
    return false;
}

std::int64_t SystemClockChangeWatch::expiry() const
{
    itimerspec left {};
    if (m_fd < 0 || ::timerfd_gettime(m_fd, &left) != 0 || (left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0))
        return -1;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) + left.it_value.tv_sec
        + (now.tv_nsec + left.it_value.tv_nsec) / 1'000'000'000;
}

std::unique_ptr<ClockChangeWatch> SystemClock::watchChanges() const
{
    return std::make_unique<SystemClockChangeWatch>();
}

} // namespace platform
