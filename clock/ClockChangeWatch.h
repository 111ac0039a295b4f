// Tells when a clock was set: stepped by hand or by time synchronisation, or
// moved on by a resume from suspend. A timer that waits for a wall-clock
// moment must then aim again. Each Clock gives its own (Clock::watchChanges).
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

class ClockChangeWatch {
public:
    virtual ~ClockChangeWatch() = default;

    // A descriptor that becomes readable when the clock was set, or -1
    // where the system tells no such thing this way (Windows, which tells
    // its windows instead). It stays open as long as the watch lives.
    virtual int descriptor() const = 0;

    // After the descriptor became readable: clears the news and watches
    // for the next change. True when the clock was set.
    virtual bool takeChange() = 0;
};

// The system clock's watch. On Linux, a timer on the wall clock that is
// cancelled, making its descriptor readable, whenever the clock is set (the
// kernel counts a resume from suspend as such). The timer is set to expire
// at the latest moment the kernel can hold (April 2262, where its
// nanosecond count of the wall clock ends), so in practice never; should it
// expire all the same, that is no change of the clock, and it is set again.
class SystemClockChangeWatch final : public ClockChangeWatch {
public:
    // Seconds since 1970 that mean "as late as the system can hold".
    static constexpr std::int64_t Latest = std::numeric_limits<std::int64_t>::max();

    // `firstExpiry`: when the timer first expires, in seconds since 1970;
    // only tests choose another than the latest.
    explicit SystemClockChangeWatch(std::int64_t firstExpiry = Latest);
    ~SystemClockChangeWatch() override;
    SystemClockChangeWatch(const SystemClockChangeWatch &) = delete;
    SystemClockChangeWatch &operator=(const SystemClockChangeWatch &) = delete;

    int descriptor() const override { return m_fd; }
    bool takeChange() override;

    // When the timer expires next, in seconds since 1970; -1 when it is not
    // running (Windows).
    std::int64_t expiry() const;

private:
    void arm(std::int64_t at);
    int m_fd = -1;
};

} // namespace platform
