// One tick of the main window's clock (Timer1Timer) with the real POSIX
// services on Xvfb, the real Num Lock source included; the window is not
// shown, so painting is left out. Also reports resident memory before and
// after 100,000 ticks.
#include "RealServices.h"
#include "XvfbServer.h"
#include "forms/Unit1.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TQuillmere *g_window = nullptr;

void BM_Timer1Timer(benchmark::State &state)
{
    for (auto _ : state)
        g_window->Timer1Timer();
}
BENCHMARK(BM_Timer1Timer)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const XvfbServer xvfb;
    if (xvfb.display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);

    RealServices real;
    TQuillmere window(real.services);
    g_window = &window;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const long before = residentKb();
    for (int i = 0; i < 100000; ++i)
        window.Timer1Timer();
    const long after = residentKb();
    std::printf("resident memory over 100000 ticks: %ld kB before, %ld kB after\n", before, after);
    return 0;
}
