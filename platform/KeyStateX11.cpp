#include "KeyStateX11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace platform {
namespace {

// The XKB events' layout on the wire: the event code, then the XKB event's
// own type; an indicator state event has the indicators' state at byte 12
// and which of them changed at byte 16, in the client's byte order.
constexpr int XkbTypeOffset = 1;
constexpr int IndicatorStateOffset = 12;
constexpr int IndicatorsChangedOffset = 16;

std::uint32_t card32At(const unsigned char *event, int offset)
{
    std::uint32_t value;
    std::memcpy(&value, event + offset, sizeof value);
    return value;
}

} // namespace

X11KeyState::X11KeyState(_XDisplay *display)
    : m_display(display)
{
}

void X11KeyState::prepare()
{
    m_prepared = true;
    m_indicator = XInternAtom(m_display, "Num Lock", True);
    m_numLockKey = XKeysymToKeycode(m_display, XK_Num_Lock);
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!m_wantEvents || m_indicator == None
        || !XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor))
        return;
    // Only these two kinds of XKB event are changed here: the toolkit's own
    // choice of the others stays as it is.
    if (XkbSelectEventDetails(
            m_display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask, XkbAllIndicatorsMask)
        && XkbSelectEventDetails(
            m_display, XkbUseCoreKbd, XkbIndicatorMapNotify, XkbAllIndicatorsMask, XkbAllIndicatorsMask))
        m_following = true;
    XFlush(m_display);
}

void X11KeyState::handleEvent(const void *event)
{
    const auto *bytes = static_cast<const unsigned char *>(event);
    if (!m_following || (bytes[0] & 0x7f) != m_xkbEventBase)
        return;
    switch (bytes[XkbTypeOffset]) {
    case XkbIndicatorStateNotify:
        if (m_known && (card32At(bytes, IndicatorsChangedOffset) & m_indicatorBit))
            m_on = card32At(bytes, IndicatorStateOffset) & m_indicatorBit;
        break;
    case XkbNewKeyboardNotify:
    case XkbMapNotify:
    case XkbIndicatorMapNotify:
        m_known = false; // the indicator may have moved: ask once more
        break;
    default: break;
    }
}

bool X11KeyState::indicatorOn()
{
    if (m_known)
        return m_on;
    Bool on = False;
    int index = -1;
    if (m_indicator == None || !XkbGetNamedIndicator(m_display, m_indicator, &index, &on, nullptr, nullptr))
        return false;
    if (m_following && index >= 0 && index < 32) {
        m_indicatorBit = std::uint32_t(1) << index;
        m_on = on;
        m_known = true;
    }
    return on;
}

bool X11KeyState::numLockOn()
{
    if (!m_prepared)
        prepare();
    if (!indicatorOn())
        return false;
    if (m_numLockKey == 0)
        return true;
    char keys[32];
    XQueryKeymap(m_display, keys);
    const bool held = keys[m_numLockKey / 8] & (1 << (m_numLockKey % 8));
    return !held;
}

} // namespace platform
