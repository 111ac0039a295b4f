// The desktop's session bus, connected to before the windows need it.
//
// Qt's X11 and Wayland platforms connect to the D-Bus session bus when the
// first widget text is set (their accessibility bridge asks whether a screen
// reader listens), on the main thread, which waits meanwhile. Where no
// session bus runs (an X server without a desktop session, a remote login),
// libdbus first starts one through dbus-launch, which takes tens of
// milliseconds. Connecting on a thread of its own while the application
// object is made takes that wait off the way to the first window: Qt then
// finds its connection made.
#pragma once

#include <string_view>
#include <thread>

class EarlySessionBus {
public:
    // Whether Qt's platform `platform` ("xcb", "wayland", a list such as
    // "xcb;wayland" of which the first is tried first, an entry optionally
    // followed by ":options") talks to the session bus. Offscreen, Windows
    // and the others never do: for them nothing is started.
    static bool usedBy(std::string_view platform);

    // Connects when `platform` uses the bus. Make it on the main thread,
    // before the application object: it makes sure that Qt takes this
    // thread, not the connecting one, for its main thread.
    explicit EarlySessionBus(std::string_view platform);

    // Returns once the connection is made or has failed (as destruction
    // does).
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::jthread m_thread;
};
