// The main window's seven start-up reads of prog.ini on a huge file (the
// keys at its very end), against one plain read of the same file plus one
// linear scan of its bytes, measured in turns in the same run. Also the peak
// memory of a process doing the seven reads, beside one that only starts.
//
//   bench_settings [megabytes ...]   default: 50; the budget applies to each
//
// Exits non-zero when the reads take more than 3 times the plain read and
// scan, or their process needs more than the file's size plus 10%. Also
// reports how long closing takes on that file (no budget).
#include "Median.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TimeBudget = 3.0;
constexpr double MemoryBudget = 1.10;

struct Result {
    std::vector<double> reads;
    std::vector<double> baseline;
};

std::string makeFile(long megabytes)
{
    char name[] = "/tmp/quillmere-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        std::abort();
    // Ordinary sections and keys, as many as fill the size, then the keys
    // the program reads.
    std::string chunk;
    for (int i = 0; chunk.size() < (1 << 20); ++i)
        chunk += "[Section" + std::to_string(i % 97) + "]\nKey=" + std::string(90, 'v') + "\nOther=1\n";
    for (long written = 0; written < megabytes * (1 << 20); written += static_cast<long>(chunk.size())) {
        if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
            std::abort();
    }
    const std::string keys = "[START]\nCountStart=41\nLastDate=15.12.2026\nLastTime=12:00:00\n"
                             "[Quillmere]\nTop=134\nLeft=153\nWidth=506\nHeight=319\n";
    if (::write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        std::abort();
    ::close(fd);
    return name;
}

// What the main window reads when it is made, in its order.
long sevenReads(const std::string &path)
{
    const platform::IniFile ini(path);
    long sum = ini.readInteger("START", "CountStart", 0);
    sum += static_cast<long>(ini.readString("START", "LastDate", "d").size());
    sum += static_cast<long>(ini.readString("START", "LastTime", "t").size());
    for (const char *key : { "Top", "Left", "Width", "Height" })
        sum += ini.readInteger("Quillmere", key, 0);
    return sum;
}

// What the main window writes when it is closed, in its order, each value
// new (the date and time always are; here the count and bounds are too).
double closingWrites(const std::string &path)
{
    const auto start = std::chrono::steady_clock::now();
    platform::IniFile ini(path);
    ini.writeInteger("START", "CountStart", 42);
    ini.writeInteger("Quillmere", "Top", 135);
    ini.writeInteger("Quillmere", "Left", 154);
    ini.writeInteger("Quillmere", "Width", 507);
    ini.writeInteger("Quillmere", "Height", 320);
    ini.writeString("START", "LastDate", "16.12.2026");
    ini.writeString("START", "LastTime", "12:00:01");
    ini.close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One plain read of the whole file into memory and one scan of its bytes.
long plainReadAndScan(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    long lines = 0;
    for (const char *p = bytes.data(), *end = p + got; (p = static_cast<const char *>(std::memchr(p, '\n', end - p)));
         ++p)
        ++lines;
    return lines;
}

double secondsOf(long (*work)(const std::string &), const std::string &path)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work(path));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Peak resident memory, in kB, of a child process that does `work`.
long peakKbOf(long (*work)(const std::string &), const std::string &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (work)
            benchmark::DoNotOptimize(work(path));
        ::_exit(0);
    }
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

void BM_StartupReads(benchmark::State &state, const std::string &path, Result *result)
{
    for (auto _ : state) {
        // In turns, so that a change in the machine's speed touches both.
        const double baseline = secondsOf(plainReadAndScan, path);
        const double reads = secondsOf(sevenReads, path);
        result->baseline.push_back(baseline);
        result->reads.push_back(reads);
        state.SetIterationTime(reads);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes.push_back(50);

    std::vector<std::string> files;
    std::vector<Result> results(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        files.push_back(makeFile(sizes[i]));
        plainReadAndScan(files.back()); // into the page cache
        benchmark::RegisterBenchmark(
            ("startup_reads/" + std::to_string(sizes[i]) + "MB").c_str(), BM_StartupReads, files.back(), &results[i])
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(sizes[i] >= 200 ? 5 : 15);
    }
    benchmark::RunSpecifiedBenchmarks();

    bool within = true;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const double reads = median(results[i].reads) * 1000;
        const double baseline = median(results[i].baseline) * 1000;
        const long idleKb = peakKbOf(nullptr, files[i]);
        const long readsKb = peakKbOf(sevenReads, files[i]);
        const long fileKb = sizes[i] * 1024;
        const double timeRatio = reads / baseline;
        const double memoryRatio = static_cast<double>(readsKb - idleKb) / static_cast<double>(fileKb);
        std::printf("%4ld MB: seven reads %.1f ms vs plain read + scan %.1f ms: ratio %.2f (budget %.1f)\n"
                    "         peak memory %ld kB over a bare process's %ld kB: %.2f of the file's size (budget %.2f)\n",
            sizes[i], reads, baseline, timeRatio, TimeBudget, readsKb - idleKb, idleKb, memoryRatio, MemoryBudget);
        within = within && timeRatio <= TimeBudget && memoryRatio <= MemoryBudget;
        // Closing: seven values, each its own synced replacement of the file.
        std::printf(
            "         closing (seven new values, each written and synced): %.0f ms\n", closingWrites(files[i]) * 1000);
        ::unlink(files[i].c_str());
    }
    return within ? 0 : 1;
}
