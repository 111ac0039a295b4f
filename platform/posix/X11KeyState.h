// Num Lock on an X server: the keyboard's "Num Lock" indicator (XKB) and
// whether the Num Lock key is down (XQueryKeymap), asked on a connection the
// caller owns (the GUI toolkit's own).
//
// Each reading asks the server for the indicator, until followEvents(): the
// server then reports the indicator's changes as events, which the owner of
// the connection hands to handleEvent(), and a reading asks the server only
// while the indicator is on, whether the key is held.
#pragma once

#include "platform/KeyState.h"

#include <cstdint>

// Xlib's Display, declared here so that this header does not bring Xlib's
// macros into code that includes it.
struct _XDisplay;

namespace platform {

class X11KeyState final : public KeyState {
public:
    explicit X11KeyState(_XDisplay *display);
    bool numLockOn() override;

    // Asks the server for the indicator's events; false where it has no
    // XKB (readings then go on asking).
    bool followEvents();
    // `event` is one X protocol event as read from the connection (32 bytes).
    void handleEvent(const void *event);

private:
    bool indicatorOn();

    _XDisplay *m_display;
    unsigned long m_indicator = 0; // the "Num Lock" indicator's atom
    unsigned char m_numLockKey = 0; // the Num Lock key's keycode
    int m_xkbEventBase = -1;
    bool m_following = false;
    bool m_known = false; // m_on is the indicator's state, kept by events
    bool m_on = false;
    std::uint32_t m_indicatorBit = 0; // its bit in the events' masks
};

} // namespace platform
