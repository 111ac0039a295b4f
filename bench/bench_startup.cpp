// Whole-process start-up: Quillmere against the minimal Qt Widgets program,
// both built in this tree, each started, shown, closed and waited for, on
// the offscreen platform and on Xvfb with a window manager. Reports the
// median wall time and peak memory of each, and Quillmere's ratios to the
// baseline.
#include "Median.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_folder; // where the probes are
std::string g_display;

struct Samples {
    std::vector<double> seconds;
    std::vector<double> peakKb;
};
std::map<std::string, Samples> g_samples;

// Runs one probe to its end; gives false when it failed.
bool runProbe(const std::string &probe, const std::string &platform, double &seconds, long &peakKb)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        if (!g_display.empty())
            setenv("DISPLAY", g_display.c_str(), 1);
        const std::string path = g_folder + "/" + probe;
        execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One iteration starts the baseline and Quillmere once each, in turns (the
// first of the pair alternates), so that both see the same state of the
// machine: a drift in its speed during the run does not bias the ratio.
// The iteration's time is Quillmere's.
void BM_Startup(benchmark::State &state, const std::string &platform)
{
    if (platform == "xcb" && g_display.empty()) {
        state.SkipWithError("no X server with a window manager");
        return;
    }
    Samples &base = g_samples["minimal_probe/" + platform];
    Samples &ours = g_samples["quillmere_probe/" + platform];
    const char *const probes[2] = { "minimal_probe", "quillmere_probe" };
    int first = 0;
    for (auto _ : state) {
        double seconds[2] = {};
        long peak[2] = {};
        for (const int p : { first, 1 - first }) {
            if (!runProbe(probes[p], platform, seconds[p], peak[p])) {
                state.SkipWithError("a probe failed");
                return;
            }
        }
        first = 1 - first;
        state.SetIterationTime(seconds[1]);
        base.seconds.push_back(seconds[0]);
        base.peakKb.push_back(static_cast<double>(peak[0]));
        ours.seconds.push_back(seconds[1]);
        ours.peakKb.push_back(static_cast<double>(peak[1]));
    }
    state.counters["baseline_ms"] = median(base.seconds) * 1e3;
    state.counters["peak_kB"] = median(ours.peakKb);
    state.counters["baseline_peak_kB"] = median(base.peakKb);
}

} // namespace

int main(int argc, char **argv)
{
    std::string self = argv[0];
    g_folder = self.substr(0, self.find_last_of('/'));
    const XvfbServer xvfb;
    const WindowManager windowManager(xvfb.display());
    if (windowManager.running())
        g_display = xvfb.display();

    for (const std::string platform : { "offscreen", "xcb" }) {
        benchmark::RegisterBenchmark(("startup/" + platform).c_str(), BM_Startup, platform)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int failures = 0;
    for (const std::string platform : { "offscreen", "xcb" }) {
        const Samples &base = g_samples["minimal_probe/" + platform];
        const Samples &ours = g_samples["quillmere_probe/" + platform];
        if (base.seconds.empty() || ours.seconds.empty())
            continue;
        const double timeRatio = median(ours.seconds) / median(base.seconds);
        const double memoryRatio = median(ours.peakKb) / median(base.peakKb);
        std::printf("%-9s  time %.1f ms vs %.1f ms: ratio %.2f   peak memory %.0f kB vs %.0f kB: ratio %.2f\n",
            platform.c_str(), median(ours.seconds) * 1e3, median(base.seconds) * 1e3, timeRatio, median(ours.peakKb),
            median(base.peakKb), memoryRatio);
        failures += timeRatio > 1.25 || memoryRatio > 1.25;
    }
    return failures == 0 ? 0 : 1;
}
