// Whole-process start-up: Quillmere against the minimal Qt Widgets program,
// and the floor its design sets (design_probe: the five windows from their
// definitions alone), all built in this tree, started in turns, each
// showing its window, closing it once its first frame is on the screen and
// exiting. Three cases:
//   desktop    Xvfb with openbox, a session bus and the accessibility bus,
//              accessibility not forced: an ordinary desktop where no screen
//              reader runs;
//   forced     the same with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as when a
//              screen reader asks for the tree;
//   offscreen  Qt's offscreen platform, no window system at all.
// Each case is three runs of 30 rounds (one start of each program, the
// first of a round turning). For each run it reports the medians of exec to
// the first frame, of exec to exit and of peak memory, and their ratios to
// the baseline; for each case, the median ratio of the three runs and their
// spread, for Quillmere and for the design's floor. It then shows what is
// resident at the first frame on the desktop, by kind, for all three.
//
// It exits non-zero when, on the desktop, the median ratio of exec to the
// first frame or of peak memory is above 1.10.
#include "DesktopSession.h"
#include "Median.h"
#include "ProbeStart.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double Limit = 1.10;
constexpr int Rounds = 30;
constexpr int Runs = 3;

std::string g_folder; // where the probes are

struct Case {
    std::string name;
    std::string platform;
    bool forced;
};

// Runs one probe to its end; gives false when it failed or showed no frame.
bool runProbe(const std::string &probe, const Case &run, bool memory, ProbeStart &start)
{
    return startProbe(
        { g_folder + "/" + probe }, CLOCK_MONOTONIC,
        [&run, memory] {
            setenv("QT_QPA_PLATFORM", run.platform.c_str(), 1);
            if (run.forced)
                setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
            if (memory)
                setenv("QUILLMERE_PROBE_MEMORY", "1", 1);
        },
        start);
}

struct RunRatios {
    double frame, exit, memory;
};
// Per case, per program measured against the baseline, one entry per run.
std::map<std::string, std::vector<RunRatios>> g_ratios[2];

// The baseline, the design's floor, Quillmere.
constexpr const char *Probes[3] = { "minimal_probe", "design_probe", "quillmere_probe" };

RunRatios ratiosOf(const ProbeSamples &ours, const ProbeSamples &base)
{
    return { median(ours.frame) / median(base.frame), median(ours.exit) / median(base.exit),
        median(ours.peakKb) / median(base.peakKb) };
}

// One call is one run of the case: its 30 rounds, and the run's ratios.
void BM_Startup(benchmark::State &state, const Case &run)
{
    ProbeSamples samples[3];
    const auto oneStart = [&run](int p, ProbeStart &start) { return runProbe(Probes[p], run, false, start); };
    runRounds(state, oneStart, samples);
    if (state.error_occurred())
        return;
    const ProbeSamples &base = samples[0];
    const ProbeSamples &ours = samples[2];
    const RunRatios ratios = ratiosOf(ours, base);
    g_ratios[0][run.name].push_back(ratios);
    g_ratios[1][run.name].push_back(ratiosOf(samples[1], base));
    state.counters["frame_ms"] = median(ours.frame) / 1e3;
    state.counters["base_frame_ms"] = median(base.frame) / 1e3;
    state.counters["frame_ratio"] = ratios.frame;
    state.counters["exit_ms"] = median(ours.exit) / 1e3;
    state.counters["base_exit_ms"] = median(base.exit) / 1e3;
    state.counters["exit_ratio"] = ratios.exit;
    state.counters["peak_kB"] = median(ours.peakKb);
    state.counters["base_peak_kB"] = median(base.peakKb);
    state.counters["memory_ratio"] = ratios.memory;
    state.counters["floor_frame_ms"] = median(samples[1].frame) / 1e3;
    state.counters["floor_peak_kB"] = median(samples[1].peakKb);
}

std::map<std::string, long> residentByKind(const std::string &output)
{
    std::map<std::string, long> kinds;
    size_t at = 0;
    while ((at = output.find("memory ", at)) != std::string::npos) {
        char kind[64] = {};
        long kb = 0;
        if (std::sscanf(output.c_str() + at, "memory %63s %ld", kind, &kb) == 2)
            kinds[kind] = kb;
        ++at;
    }
    return kinds;
}

void printResidentByKind(const Case &run)
{
    std::map<std::string, long> resident[3];
    std::map<std::string, bool> kinds;
    for (const int p : { 2, 1, 0 }) {
        ProbeStart start;
        if (!runProbe(Probes[p], run, true, start))
            return;
        resident[p] = residentByKind(start.output);
        for (const auto &[kind, kb] : resident[p])
            kinds[kind] = true;
    }
    std::printf("\nresident at the first frame (%s), kB:\n%-16s %10s %10s %10s\n", run.name.c_str(), "kind",
        "Quillmere", "floor", "minimal");
    long totals[3] = {};
    for (const auto &[kind, unused] : kinds) {
        long kb[3] = {};
        for (const int p : { 0, 1, 2 }) {
            kb[p] = resident[p].count(kind) ? resident[p].at(kind) : 0;
            totals[p] += kb[p];
        }
        std::printf("%-16s %10ld %10ld %10ld\n", kind.c_str(), kb[2], kb[1], kb[0]);
    }
    std::printf("%-16s %10ld %10ld %10ld\n", "all", totals[2], totals[1], totals[0]);
}

} // namespace

int main(int argc, char **argv)
{
    std::string self = argv[0];
    g_folder = self.substr(0, self.find_last_of('/'));
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    unsetenv("QT_ACCESSIBILITY");
    const XvfbServer xvfb;
    const WindowManager windowManager(xvfb.display());
    const DesktopSession session(xvfb.display());
    if (!windowManager.running() || !session.running()) {
        std::fprintf(stderr, "no Xvfb with openbox, or no session and accessibility buses\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    session.enter();

    static const Case cases[]
        = { { "desktop", "xcb", false }, { "forced", "xcb", true }, { "offscreen", "offscreen", false } };
    for (const Case &run : cases) {
        benchmark::RegisterBenchmark(("startup/" + run.name).c_str(), BM_Startup, run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Rounds)
            ->Repetitions(Runs)
            ->ReportAggregatesOnly(false);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool failed = false;
    std::printf("\nto the minimal program, median of %d runs of %d rounds [lowest-highest run]:\n", Runs, Rounds);
    for (const Case &run : cases) {
        for (const int program : { 0, 1 }) {
            const auto &runs = g_ratios[program][run.name];
            const bool judged = program == 0 && run.name == "desktop";
            if (runs.empty() && !judged)
                continue; // not asked for
            if (runs.size() < Runs) {
                // A run whose probe failed has no ratios: the case is not
                // measured, and the desktop's is not judged.
                std::printf("%-9s %-9s  not measured (%zu of %d runs)%s\n", run.name.c_str(),
                    program == 0 ? "Quillmere" : "floor", runs.size(), Runs, judged ? "   FAILS" : "");
                failed = failed || judged;
                continue;
            }
            const auto summary = [&runs](double RunRatios::*field) {
                std::vector<double> values;
                for (const RunRatios &r : runs)
                    values.push_back(r.*field);
                const auto [low, high] = std::minmax_element(values.begin(), values.end());
                char text[64];
                std::snprintf(text, sizeof text, "%.3f [%.3f-%.3f]", median(values), *low, *high);
                return std::pair(median(values), std::string(text));
            };
            const auto frame = summary(&RunRatios::frame);
            const auto exit = summary(&RunRatios::exit);
            const auto memory = summary(&RunRatios::memory);
            const bool passed = frame.first <= Limit && memory.first <= Limit;
            std::printf("%-9s %-9s  first frame %s   exit %s   peak memory %s%s\n", run.name.c_str(),
                program == 0 ? "Quillmere" : "floor", frame.second.c_str(), exit.second.c_str(), memory.second.c_str(),
                judged ? (passed ? "   passes" : "   FAILS (limit 1.10)") : "");
            failed = failed || (judged && !passed);
        }
    }
    printResidentByKind(cases[0]);
    return failed ? 1 : 0;
}
