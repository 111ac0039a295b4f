// prog.ini's costs, each against a baseline measured in turns in the same
// run:
// - the main window's seven start-up reads on a large file (the keys at its
//   very end, the file just under the 16 MiB ceiling by default), against
//   one plain read of the same file plus one linear scan of its bytes; and
//   the peak memory of a process doing the seven reads, beside one that
//   only starts;
// - the whole program's start-up to its first shown window (offscreen, the
//   probe ends without closing) with a sparse 1 TiB prog.ini beside it,
//   against the same with an ordinary prog.ini: wall time and peak memory;
// - closing on an ordinary prog.ini: seven new values, each written and
//   synced (no baseline; reported).
//
//   bench_settings [megabytes ...]   default: 15; each below the ceiling
//
// Exits non-zero when the reads take more than 3 times the plain read and
// scan, their process needs more than the file's size plus 10%, or the
// 1 TiB file costs more than 300 MB of memory or 1.5 times the time.
#include "Median.h"
#include "settings/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TimeBudget = 3.0;
constexpr double MemoryBudget = 1.10;
constexpr long HugeFileMemoryBudgetKb = 300 * 1024;
constexpr double HugeFileTimeBudget = 1.5;
constexpr int StartupPairs = 15;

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
// new (the date and time always are; here the count and bounds are too;
// `other` picks a second set of values, so that turns of the two write).
double closingWrites(const std::string &path, bool other = false)
{
    const int d = other ? 1 : 0;
    const auto start = std::chrono::steady_clock::now();
    platform::IniFile ini(path);
    ini.writeInteger("START", "CountStart", 42 + d);
    ini.writeInteger("Quillmere", "Top", 135 + d);
    ini.writeInteger("Quillmere", "Left", 154 + d);
    ini.writeInteger("Quillmere", "Width", 507 + d);
    ini.writeInteger("Quillmere", "Height", 320 + d);
    ini.writeString("START", "LastDate", other ? "17.12.2026" : "16.12.2026");
    ini.writeString("START", "LastTime", other ? "12:00:02" : "12:00:01");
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
    const char *end = bytes.data() + got;
    for (const char *p = bytes.data(); (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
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

// A folder with a copy of the start probe and the given prog.ini (a sparse
// file of `sparseSize` bytes when that is not 0).
std::string probeFolder(const std::string &probe, const std::string &ini, long long sparseSize)
{
    char name[] = "/tmp/quillmere-bench-probe-XXXXXX";
    if (!::mkdtemp(name))
        std::abort();
    const std::string folder = name;
    std::filesystem::copy_file(probe, folder + "/quillmere_start_probe");
    const std::string path = folder + "/prog.ini";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, ini.data(), ini.size()) != static_cast<ssize_t>(ini.size())
        || (sparseSize > 0 && ::ftruncate(fd, sparseSize) != 0))
        std::abort();
    ::close(fd);
    return folder;
}

// Runs the start probe of a folder to its end: wall seconds and peak kB.
bool runStartProbe(const std::string &folder, double &seconds, long &peakKb)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string path = folder + "/quillmere_start_probe";
        ::execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes.push_back(15);
    for (const long size : sizes) {
        if (size <= 0 || static_cast<std::uint64_t>(size + 1) << 20 > platform::MaxFileBytes) {
            std::fprintf(stderr, "bench_settings: %ld MB is not a size below prog.ini's ceiling of %llu MB\n", size,
                static_cast<unsigned long long>(platform::MaxFileBytes >> 20));
            return 2;
        }
    }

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

    // The whole program on a 1 TiB prog.ini against an ordinary one, in turns.
    const std::string self = argv[0];
    const std::string probe = self.substr(0, self.find_last_of('/')) + "/quillmere_start_probe";
    const std::string ordinaryIni = "[START]\nCountStart=41\nLastDate=15.12.2026\nLastTime=12:00:00\n"
                                    "[Quillmere]\nTop=134\nLeft=153\nWidth=506\nHeight=319\n";
    const std::string ordinary = probeFolder(probe, ordinaryIni, 0);
    const std::string huge = probeFolder(probe, ordinaryIni, 1ll << 40);
    std::vector<double> seconds[2];
    std::vector<double> peaks[2];
    bool ran = true;
    for (int pair = 0; pair < StartupPairs && ran; ++pair) {
        for (const int which : { pair % 2, 1 - pair % 2 }) {
            double s = 0;
            long kb = 0;
            ran = ran && runStartProbe(which == 0 ? ordinary : huge, s, kb);
            seconds[which].push_back(s);
            peaks[which].push_back(static_cast<double>(kb));
        }
    }
    if (!ran) {
        std::fprintf(stderr, "bench_settings: the start probe failed\n");
        within = false;
    } else {
        const double timeRatio = median(seconds[1]) / median(seconds[0]);
        const long extraKb = static_cast<long>(median(peaks[1]) - median(peaks[0]));
        std::printf(
            "start-up with a 1 TiB prog.ini: %.1f ms vs %.1f ms with an ordinary one: ratio %.2f (budget %.1f)\n"
            "         peak memory %.0f kB vs %.0f kB: %+ld kB (budget %ld kB)\n",
            median(seconds[1]) * 1000, median(seconds[0]) * 1000, timeRatio, HugeFileTimeBudget, median(peaks[1]),
            median(peaks[0]), extraKb, HugeFileMemoryBudgetKb);
        within = within && timeRatio <= HugeFileTimeBudget && extraKb <= HugeFileMemoryBudgetKb;
    }
    std::filesystem::remove_all(ordinary);
    std::filesystem::remove_all(huge);

    // Closing on an ordinary prog.ini, each time with new values.
    char name[] = "/tmp/quillmere-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0 || ::write(fd, ordinaryIni.data(), ordinaryIni.size()) != static_cast<ssize_t>(ordinaryIni.size()))
        std::abort();
    ::close(fd);
    std::vector<double> closings;
    for (int i = 0; i < 15; ++i) {
        if (i % 2)
            closings.push_back(closingWrites(name));
        else
            closings.push_back(closingWrites(name, true));
    }
    ::unlink(name);
    std::printf("closing on an ordinary prog.ini (seven new values, each written and synced): %.1f ms\n",
        median(closings) * 1000);
    return within ? 0 : 1;
}
