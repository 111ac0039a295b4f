// The current moment, asked for through an interface so that tests can hold
// the clock still or move it on.
#pragma once

#include <chrono>
#include <ctime>
#include <memory>

namespace platform {

class ClockChangeWatch;

// A moment of the system clock in microseconds since 1970. Sixty-four bits of
// microseconds reach some 292,000 years either way, beyond any date a system
// clock reports; the standard clock's own nanoseconds end in April 2262.
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

inline TimePoint fromTimeT(std::time_t seconds)
{
    return TimePoint(std::chrono::seconds(seconds));
}

// The whole second the moment falls in (earlier moments round down).
inline std::time_t toTimeT(TimePoint moment)
{
    return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // A new watch that tells when this clock is set.
    virtual std::unique_ptr<ClockChangeWatch> watchChanges() const = 0;
};

// The system's clock, read as seconds and fractions, never as one
// nanosecond count.
class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    std::unique_ptr<ClockChangeWatch> watchChanges() const override;
};

} // namespace platform
