// CPU time over one idle minute on Xvfb: Quillmere against the minimal
// program that updates one label per second, both running at once, each
// measured from 5 s after its start (start-up left out) for 60 s.
#include "XvfbServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

pid_t launch(const std::string &path, const std::string &display)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// CPU seconds of a running process, all its threads, from the scheduler's
// own nanosecond counts (the tick-based counts are too coarse for a process
// that is idle most of the time).
double cpuSeconds(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double runNanoseconds = 0;
        if (schedstat >> runNanoseconds)
            total += runNanoseconds / 1e9;
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::string self = argv[0];
    const std::string folder = self.substr(0, self.find_last_of('/'));
    const XvfbServer xvfb;
    if (xvfb.display().empty())
        return 1;

    const pid_t baseline = launch(folder + "/clock_probe", xvfb.display());
    const pid_t ours = launch(folder + "/../app/Quillmere", xvfb.display());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double baseStart = cpuSeconds(baseline), ourStart = cpuSeconds(ours);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double baseCpu = cpuSeconds(baseline) - baseStart, ourCpu = cpuSeconds(ours) - ourStart;
    for (pid_t pid : {baseline, ours}) {
        kill(pid, SIGKILL); // killed, not closed: its prog.ini stays untouched
        waitpid(pid, nullptr, 0);
    }
    std::printf("CPU over %d idle seconds: Quillmere %.2f s, minimal clock %.2f s, ratio %.2f\n", seconds, ourCpu,
                baseCpu, baseCpu > 0 ? ourCpu / baseCpu : 0.0);
    return baseCpu > 0 && ourCpu / baseCpu <= 1.5 ? 0 : 1;
}
