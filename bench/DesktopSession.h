// What any desktop session runs besides the X server and its window manager:
// a D-Bus session bus and the accessibility bus (at-spi-bus-launcher, which
// the session bus then names org.a11y.Bus), both of the benchmark's own,
// with a private XDG_RUNTIME_DIR. Nothing turns accessibility on: a program
// asks the bus whether a screen reader wants it, as on a desktop where
// none runs. Everything is stopped when this object goes.
#pragma once

#include "WaitForAnswer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class DesktopSession {
public:
    explicit DesktopSession(const std::string &display)
    {
        char folder[] = "/tmp/quillmere-bench-runtime-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_runtime = folder;
        FILE *daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon)
            return;
        char address[1024] = {};
        char pid[64] = {};
        const bool started = fgets(address, sizeof address, daemon) && fgets(pid, sizeof pid, daemon);
        pclose(daemon);
        if (!started)
            return;
        m_busAddress = address;
        m_busAddress.erase(m_busAddress.find_last_not_of('\n') + 1);
        m_busPid = std::atoi(pid);

        m_launcherPid = fork();
        if (m_launcherPid == 0) {
            setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            // Its bus logs each service it starts; that is not the bench's output.
            if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            for (const char *launcher :
                { "/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher" })
                execl(launcher, launcher, static_cast<char *>(nullptr));
            _exit(127);
        }
        if (m_launcherPid < 0)
            return;
        const std::string ask = "DBUS_SESSION_BUS_ADDRESS='" + m_busAddress
            + "' dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
              "org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null";
        m_running = waitForAnswer(m_launcherPid, ask, "boolean true");
    }

    ~DesktopSession()
    {
        if (m_launcherPid > 0) {
            kill(m_launcherPid, SIGTERM);
            waitpid(m_launcherPid, nullptr, 0);
        }
        if (m_busPid > 0)
            kill(m_busPid, SIGTERM);
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }

    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // Whether both buses came up.
    bool running() const { return m_running; }
    // Sets the variables a program of the session finds them by.
    void enter() const
    {
        setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }

private:
    std::string m_runtime;
    std::string m_busAddress;
    pid_t m_busPid = -1;
    pid_t m_launcherPid = -1;
    bool m_running = false;
};
