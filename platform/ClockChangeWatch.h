// Tells when the system's wall clock was set: stepped by hand or by time
// synchronisation, or moved on by a resume from suspend. A timer that waits
// for a wall-clock moment must then aim again.
#pragma once

namespace platform {

class ClockChangeWatch {
public:
    ClockChangeWatch();
    ~ClockChangeWatch();
    ClockChangeWatch(const ClockChangeWatch &) = delete;
    ClockChangeWatch &operator=(const ClockChangeWatch &) = delete;

    // A descriptor that becomes readable when the clock was set, or -1
    // where the system tells no such thing this way (Windows, which tells
    // its windows instead).
    int descriptor() const { return m_fd; }

    // After the descriptor became readable: clears the news and watches
    // for the next change. True when the clock was set.
    bool takeChange();

private:
    void arm();
    int m_fd = -1;
};

} // namespace platform
