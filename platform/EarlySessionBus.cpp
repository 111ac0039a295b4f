#include "EarlySessionBus.h"

#include <QThread>
#ifndef Q_OS_WIN
#include <QDBusConnection>
#endif

bool EarlySessionBus::usedBy(std::string_view platform)
{
    const std::string_view first = platform.substr(0, platform.find_first_of(";:"));
    // The Wayland plugins are "wayland", "wayland-egl", "wayland-generic"...
    return first == "xcb" || first.substr(0, 7) == "wayland";
}

EarlySessionBus::EarlySessionBus(std::string_view platform)
{
#ifndef Q_OS_WIN
    if (!usedBy(platform))
        return;
    // Qt takes the first thread that asks it for its thread data for its
    // main thread, for as long as that thread runs: this one asks before the
    // connecting thread can.
    (void)QThread::currentThread();
    m_thread = std::jthread([] { (void)QDBusConnection::sessionBus(); });
#else
    (void)platform; // no session bus on Windows
#endif
}
