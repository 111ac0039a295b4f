// openbox on a benchmark's X server, as users' desktops have a window
// manager: a new window is then framed and mapped by it, not by the server
// alone. Started, and waited for until it manages the screen (it names
// itself in the root window's _NET_SUPPORTING_WM_CHECK); stopped when this
// object goes.
#pragma once

#include "WaitForAnswer.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class WindowManager {
public:
    explicit WindowManager(const std::string &display)
    {
        if (display.empty())
            return;
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
            _exit(127);
        }
        const std::string ask = "xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
        m_running = waitForAnswer(m_pid, ask, "window id");
    }

    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // Whether it came up and manages the screen.
    bool running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};
