// When each new second appears on the screen, against the wall clock: the
// real program on an Xvfb of its own, watched from outside through the X
// server's damage reports for the pixels of the clock label (Label5), first
// with the machine idle, then with every core kept busy.
//
//   bench_clockphase [seconds per phase]   default 300
//
// For each phase: how many seconds were shown, how many skipped or shown
// twice, and how long after the true second the new one appeared (median,
// 99th percentile, largest). Exits non-zero when a second was skipped or
// repeated, the 99th percentile is above 20 ms or any change above 50 ms.
#include "XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Label5's columns in the client area, and the rows below the menu bar.
constexpr int LabelLeft = 248;
constexpr int LabelRight = 248 + 153;
constexpr int BelowMenu = 40;

double wallSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Starts a copy of the program in `folder` (its prog.ini goes there).
pid_t launch(const std::string &exe, const std::string &folder, const std::string &display)
{
    const std::string copy = folder + "/Quillmere";
    std::filesystem::copy_file(exe, copy, std::filesystem::copy_options::overwrite_existing);
    const pid_t program = fork();
    if (program == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        execl(copy.c_str(), copy.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return program;
}

Window findWindow(Display *display, const char *title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char *name = nullptr;
            XWindowAttributes attributes {};
            if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0
                && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (name)
                XFree(name);
        }
        XFree(children);
    }
    return found;
}

struct Phase {
    std::vector<double> lateness; // seconds after the true second
    int skipped = 0; // a second with two changes: one second was never shown
    int repeated = 0; // a second without a change: the last one stayed
};

// Watches for `seconds` seconds; the first change of the label's pixels in
// a new wall-clock second is that second appearing.
Phase watch(Display *display, int damageEvent, int seconds)
{
    Phase phase;
    long lastSecond = -1;
    double lastChange = 0;
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const double now = wallSeconds();
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            if (damage.area.x + damage.area.width <= LabelLeft || damage.area.x >= LabelRight
                || damage.area.y < BelowMenu)
                continue;
            const long second = static_cast<long>(now);
            if (second == lastSecond) {
                // More rectangles of the same repaint, or a second change.
                if (now - lastChange > 0.1)
                    ++phase.skipped;
                lastChange = now;
                continue;
            }
            if (lastSecond >= 0) {
                if (second > lastSecond + 1)
                    phase.repeated += static_cast<int>(second - lastSecond - 1);
                phase.lateness.push_back(now - static_cast<double>(second));
            }
            lastSecond = second;
            lastChange = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return phase;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::vector<pid_t> busyCores()
{
    std::vector<pid_t> busy;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        busy.push_back(pid);
    }
    return busy;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    XvfbServer xvfb;
    if (xvfb.display().empty()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 2;
    }
    char folder[] = "/tmp/quillmere-phase-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const pid_t program = launch(QUILLMERE_EXECUTABLE, folder, xvfb.display());

    Display *display = XOpenDisplay(xvfb.display().c_str());
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError))
        return 2;
    Window window = 0;
    for (int i = 0; i < 200 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = findWindow(display, "Quillmere");
    }
    if (!window) {
        std::fprintf(stderr, "the window did not show\n");
        return 2;
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::seconds(2));

    bool within = true;
    for (const bool loaded : { false, true }) {
        std::vector<pid_t> busy = loaded ? busyCores() : std::vector<pid_t> {};
        const Phase phase = watch(display, damageEvent, seconds);
        for (const pid_t pid : busy) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        const double p50 = percentile(phase.lateness, 0.5) * 1000;
        const double p99 = percentile(phase.lateness, 0.99) * 1000;
        const double worst = percentile(phase.lateness, 1.0) * 1000;
        std::printf("%-10s %zu seconds shown, %d skipped, %d repeated; after the true second: median %.1f ms, "
                    "99%% %.1f ms, largest %.1f ms\n",
            loaded ? "all busy" : "idle", phase.lateness.size(), phase.skipped, phase.repeated, p50, p99, worst);
        within = within && phase.skipped == 0 && phase.repeated == 0 && p99 <= 20 && worst <= 50
            && phase.lateness.size() + 2 >= static_cast<std::size_t>(seconds);
    }
    XCloseDisplay(display);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    std::filesystem::remove_all(folder);
    return within ? 0 : 1;
}
