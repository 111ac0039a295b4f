// Thirty days of ticks: both one-second timers' handlers (the main window's
// clock and the information window's refresh) called 2.6 million times each,
// as fast as they go, with the real services on Xvfb. Open file descriptors,
// resident memory and threads are reported at the start, along the way and
// at the end; they must stay flat.
#include "RealServices.h"
#include "XvfbServer.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

int threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

void report(const char *when, long ticks)
{
    std::printf("%-6s %8ld ticks: %d open descriptors, %ld kB resident, %d threads\n", when, ticks, openDescriptors(),
        residentKb(), threads());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const long ticks = argc > 1 ? std::atol(argv[1]) : 2'592'000; // 30 days of seconds
    const XvfbServer xvfb;
    if (xvfb.display().empty())
        return 1;
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    RealServices real;
    TQuillmere main(real.services);
    TInformation information(real.services);
    QCoreApplication::processEvents(); // the CD drive's worker has started

    const auto start = std::chrono::steady_clock::now();
    report("start", 0);
    for (long i = 1; i <= ticks; ++i) {
        main.Timer1Timer();
        information.Timer1Timer();
        if (i % (ticks / 4) == 0)
            report(i == ticks ? "end" : "along", i);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld ticks of each handler in %.0f s (%.1f us per pair)\n", ticks, seconds, seconds * 1e6 / ticks);
    return 0;
}
