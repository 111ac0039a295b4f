// Whole-process start-up of the Windows build under Wine on Xvfb with a
// window manager (without one, Wine waits two seconds for every window it
// hides to be withdrawn): Quillmere's
// start-up routine against the minimal Qt Widgets program, both built for
// Windows in the same tree, each started, shown, closed and waited for in
// turns. Both run from the unpacked Windows zip (its Qt and runtime
// libraries), in a Wine prefix of the benchmark's own whose server stays up,
// so that what is measured is the programs and not Wine's own start.
//
// Usage: bench_wine_startup WINDOWS_BUILD_FOLDER [benchmark flags]
#include "Median.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_folder; // the unpacked zip with both probes in it
std::vector<double> g_seconds[2];

bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// Runs one probe to its end under Wine; gives false when it failed.
bool runProbe(const char *probe, double &seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string path = (g_folder / probe).string();
        execlp("wine", "wine", path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WineStartup(benchmark::State &state)
{
    const char *const probes[2] = { "minimal_probe.exe", "quillmere_probe.exe" };
    int first = 0;
    for (auto _ : state) {
        double seconds[2] = {};
        for (const int p : { first, 1 - first }) {
            if (!runProbe(probes[p], seconds[p])) {
                state.SkipWithError("a probe failed");
                return;
            }
        }
        first = 1 - first;
        state.SetIterationTime(seconds[1]);
        g_seconds[0].push_back(seconds[0]);
        g_seconds[1].push_back(seconds[1]);
    }
    state.counters["baseline_ms"] = median(g_seconds[0]) * 1e3;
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
        + quoted(build / "quillmere_probe.exe") + " .";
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
    double ignored = 0;
    runProbe("minimal_probe.exe", ignored);
    runProbe("quillmere_probe.exe", ignored);

    benchmark::RegisterBenchmark("startup/wine", BM_WineStartup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    cleanUp();
    if (g_seconds[0].empty() || g_seconds[1].empty())
        return 1;
    const double ratio = median(g_seconds[1]) / median(g_seconds[0]);
    std::printf(
        "wine  time %.1f ms vs %.1f ms: ratio %.2f\n", median(g_seconds[1]) * 1e3, median(g_seconds[0]) * 1e3, ratio);
    return 0;
}
