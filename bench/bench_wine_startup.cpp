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
#include "ProbeStart.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_folder; // the unpacked zip with the probes in it

constexpr double Limit = 1.10;
constexpr int Rounds = 20;
// The baseline, the design's floor, Quillmere.
constexpr const char *Probes[3] = { "minimal_probe.exe", "design_probe.exe", "quillmere_probe.exe" };
ProbeSamples g_samples[3];

bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// Runs one probe to its end under Wine; gives false when it failed or
// showed no frame. The probes report the system time, in microseconds since
// 1970.
bool runProbe(const char *probe, ProbeStart &start)
{
    return startProbe({ "wine", (g_folder / probe).string() }, CLOCK_REALTIME, {}, start);
}

void BM_WineStartup(benchmark::State &state)
{
    const auto oneStart = [](int p, ProbeStart &start) { return runProbe(Probes[p], start); };
    runRounds(state, oneStart, g_samples);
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
        ProbeStart ignored;
        runProbe(probe, ignored);
    }

    benchmark::RegisterBenchmark("startup/wine", BM_WineStartup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Rounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    cleanUp();
    if (g_samples[2].frame.size() < Rounds) {
        std::printf("wine: %zu of %d rounds measured; not judged\n", g_samples[2].frame.size(), Rounds);
        return 1;
    }
    const ProbeSamples &base = g_samples[0];
    std::printf("wine, medians of %zu rounds, and ratios to the minimal program:\n", base.frame.size());
    std::printf("%-10s %10s %10s %14s\n", "", "frame", "exit", "peak memory");
    for (const int p : { 2, 1, 0 }) {
        const ProbeSamples &s = g_samples[p];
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
