/*
 * Counts Num Lock as on when its indicator is lit and its key is not held down.
 */
#include "X11KeyState.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

X11KeyState::X11KeyState(_XDisplay *display)
    : m_display(display)
{
    // True: no atom is created; None then reads as off.
    m_indicator = XInternAtom(display, "Num Lock", True);
    m_numLockKey = XKeysymToKeycode(display, XK_Num_Lock);
}

bool X11KeyState::numLockOn()
{
    Bool on = False;
    if (m_indicator == None || !XkbGetNamedIndicator(m_display, m_indicator, nullptr, &on, nullptr, nullptr) || !on)
        return false;
    if (m_numLockKey == 0)
        return true;
    char keys[32];
    XQueryKeymap(m_display, keys);
    // One bit per keycode: 77 is bit 5 of byte 9.
    const bool held = keys[m_numLockKey / 8] & (1 << (m_numLockKey % 8));
    return !held;
}

} // namespace platform
