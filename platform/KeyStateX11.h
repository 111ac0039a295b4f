// Num Lock on an X server: the keyboard's "Num Lock" indicator (XKB) and
// whether the Num Lock key is down (XQueryKeymap), asked on a connection the
// caller owns (the GUI toolkit's own).
//
// Each reading asks the server for the indicator, unless followEvents() was
// called: the server then reports the indicator's changes as events, which
// the owner of the connection hands to handleEvent(), and a reading asks the
// server only while the indicator is on, whether the key is held. Nothing is
// asked of the server before the first reading (none of it is needed at
// start-up).
#pragma once

#include "KeyState.h"

#include <cstdint>

// Xlib's Display, declared here so that this header does not bring Xlib's
// macros into code that includes it.
struct _XDisplay;

namespace platform {

class X11KeyState final : public KeyState {
public:
    explicit X11KeyState(_XDisplay *display);
    bool numLockOn() override;

    // From the first reading on, follows the indicator's events (where the
    // server has XKB; else readings go on asking).
    void followEvents() { m_wantEvents = true; }
    // `event` is one X protocol event as read from the connection (32 bytes).
    void handleEvent(const void *event);

private:
    void prepare();
    bool indicatorOn();

    _XDisplay *m_display;
    bool m_prepared = false;
    bool m_wantEvents = false;
    unsigned long m_indicator = 0; // the "Num Lock" indicator's atom
    unsigned char m_numLockKey = 0; // the Num Lock key's keycode
    int m_xkbEventBase = -1;
    bool m_following = false;
    bool m_known = false; // m_on is the indicator's state, kept by events
    bool m_on = false;
    std::uint32_t m_indicatorBit = 0; // its bit in the events' masks
};

} // namespace platform
