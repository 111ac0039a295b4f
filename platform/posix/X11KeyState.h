// Num Lock on an X server: the keyboard's "Num Lock" indicator (XKB) and
// whether the Num Lock key is down (XQueryKeymap), asked on a connection the
// caller owns (the GUI toolkit's own).
#pragma once

#include "platform/KeyState.h"

// Xlib's Display, declared here so that this header does not bring Xlib's
// macros into code that includes it.
struct _XDisplay;

namespace platform {

class X11KeyState final : public KeyState {
public:
    explicit X11KeyState(_XDisplay *display);
    bool numLockOn() override;

private:
    _XDisplay *m_display;
    unsigned long m_indicator = 0; // the "Num Lock" indicator's atom
    unsigned char m_numLockKey = 0; // the Num Lock key's keycode
};

} // namespace platform
