#include "platform/ClockChangeWatch.h"

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

ClockChangeWatch::ClockChangeWatch()
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0)
        arm();
}

ClockChangeWatch::~ClockChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// A timer that never expires but is cancelled, making the descriptor
// readable, whenever the wall clock is set (the kernel counts a resume from
// suspend as such).
void ClockChangeWatch::arm()
{
    itimerspec never {};
    never.it_value.tv_sec = INT32_MAX;
    if (::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool ClockChangeWatch::takeChange()
{
    if (m_fd < 0)
        return false;
    std::uint64_t expirations = 0;
    const bool changed = ::read(m_fd, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
    if (changed)
        arm();
    return changed;
}

} // namespace platform
