// Whole-process start-up of the Windows build under Wine on Xvfb with a
// window manager (without one, Wine waits two seconds for every window it
// hides to be withdrawn): Quillmere's start-up routine against the minimal
// Qt Widgets program, with the floor its design sets (design_probe) beside
// them, all built for Windows in the same tree, each started, shown, closed
// at its first frame and waited for in turns, 20 rounds. All run from the
// unpacked Windows zip (its Qt and runtime libraries), in a Wine prefix of
// the benchmark's own whose server stays up, so that what is measured is
// the programs and not Wine's own start. It reports the medians of exec to
// the first frame, of exec to exit and of peak memory (the Wine process's),
// and their ratios to the baseline, and exits non-zero when Quillmere's
// ratio of exec to the first frame is above 1.10.
//
// Usage: bench_wine_startup WINDOWS_BUILD_FOLDER [benchmark flags]
#include "Median.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_folder; // the unpacked zip with the probes in it

constexpr double Limit = 1.10;
// The baseline, the design's floor, Quillmere.
constexpr const char *Probes[3] = { "minimal_probe.exe", "design_probe.exe", "quillmere_probe.exe" };
struct Samples {
    std::vector<double> frame, exit, peakKb;
};
Samples g_samples[3];

bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// The system time in microseconds since 1970: the clock the probes report
// their first frame by on Windows.
std::int64_t nowMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Runs one probe to its end under Wine; gives false when it failed or
// showed no frame. Times in microseconds, memory in kB.
bool runProbe(const char *probe, double &frame, double &exit, double &peakKb)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const std::int64_t began = nowMicroseconds();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string path = (g_folder / probe).string();
        execlp("wine", "wine", path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[1024];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    exit = double(nowMicroseconds() - began);
    peakKb = double(usage.ru_maxrss);
    long long shown = 0;
    const size_t at = output.find("frame ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "frame %lld", &shown) != 1)
        return false;
    frame = double(shown - began);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WineStartup(benchmark::State &state)
{
    int first = 0;
    for (auto _ : state) {
        double frame[3] = {}, exit[3] = {}, peak[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int p = (first + k) % 3;
            if (!runProbe(Probes[p], frame[p], exit[p], peak[p])) {
                state.SkipWithError("a probe failed or showed no frame");
                return;
            }
        }
        first = (first + 1) % 3;
        state.SetIterationTime(frame[2] / 1e6);
        for (const int p : { 0, 1, 2 }) {
            g_samples[p].frame.push_back(frame[p]);
            g_samples[p].exit.push_back(exit[p]);
            g_samples[p].peakKb.push_back(peak[p]);
        }
    }
    state.counters["base_frame_ms"] = median(g_samples[0].frame) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WINDOWS_BUILD_FOLDER [benchmark flags]\n", argv[0]);
        return 2;
    }
    const fs::path build = fs::absolute(argv[1]);
    --argc;
    ++argv;
    argv[0] = argv[-1];

    char pattern[] = "/tmp/quillmere-wine-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path work = pattern;
    g_folder = work / "program";
    fs::path zip;
    for (const auto &entry : fs::directory_iterator(build)) {
        if (entry.path().extension() == ".zip")
            zip = entry.path();
    }
    const XvfbServer xvfb;
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("WINEPREFIX", (work / "wine").c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");

    const WindowManager windowManager(xvfb.display());

    const std::string unpack = "mkdir -p " + quoted(g_folder) + " && cd " + quoted(g_folder) + " && cmake -E tar xf "
        + quoted(zip) + " && mv */* . && cp " + quoted(build / "minimal_probe.exe") + " "
        + quoted(build / "design_probe.exe") + " " + quoted(build / "quillmere_probe.exe") + " .";
    const bool ready = !zip.empty() && windowManager.running() && run(unpack)
        && run("mkdir -p \"$WINEPREFIX\" && wineserver -p </dev/null >/dev/null 2>&1 && wineboot -i");
    const auto cleanUp = [&] {
        run("wineserver -k");
        run("rm -rf " + quoted(work));
    };
    if (!ready) {
        std::fprintf(stderr, "no zip and probes in %s, or no Xvfb with openbox, or no Wine\n", build.c_str());
        cleanUp();
        return 1;
    }
    // Once each before measuring: Wine's first start of a program loads and
    // registers what later starts find ready.
    for (const char *probe : Probes) {
        double ignored[3];
        runProbe(probe, ignored[0], ignored[1], ignored[2]);
    }

    benchmark::RegisterBenchmark("startup/wine", BM_WineStartup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    cleanUp();
    if (g_samples[0].frame.empty() || g_samples[2].frame.empty())
        return 1;
    const Samples &base = g_samples[0];
    std::printf("wine, medians of %zu rounds, and ratios to the minimal program:\n", base.frame.size());
    std::printf("%-10s %10s %10s %14s\n", "", "frame", "exit", "peak memory");
    for (const int p : { 2, 1, 0 }) {
        const Samples &s = g_samples[p];
        std::printf("%-10s %7.1f ms %7.1f ms %11.0f kB   ratios %.3f %.3f %.3f\n",
            p == 2       ? "Quillmere"
                : p == 1 ? "floor"
                         : "minimal",
            median(s.frame) / 1e3, median(s.exit) / 1e3, median(s.peakKb), median(s.frame) / median(base.frame),
            median(s.exit) / median(base.exit), median(s.peakKb) / median(base.peakKb));
    }
    const double ratio = median(g_samples[2].frame) / median(base.frame);
    std::printf("Quillmere's first frame %s\n", ratio <= Limit ? "passes" : "FAILS (limit 1.10)");
    return ratio <= Limit ? 0 : 1;
}
