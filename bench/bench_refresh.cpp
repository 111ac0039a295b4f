// One refresh of the system information window (its Timer1Timer) with the
// real POSIX services: memory, three drives, time, date and the system facts.
// Also reports open file descriptors and resident memory before and after
// 100,000 refreshes.
#include "RealServices.h"
#include "forms/Unit3.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TInformation *g_window = nullptr;

void BM_InformationRefresh(benchmark::State &state)
{
    for (auto _ : state)
        g_window->Timer1Timer();
}
BENCHMARK(BM_InformationRefresh)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    RealServices real;
    TInformation window(real.services);
    g_window = &window;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const int fdsBefore = openDescriptors();
    const long memoryBefore = residentKb();
    for (int i = 0; i < 100000; ++i)
        window.Timer1Timer();
    std::printf("over 100000 refreshes: open descriptors %d before, %d after; resident memory %ld kB before, "
                "%ld kB after\n",
        fdsBefore, openDescriptors(), memoryBefore, residentKb());
    return 0;
}
