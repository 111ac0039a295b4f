// CPU time over one idle minute on Xvfb: Quillmere against the minimal
// program that updates one label per second, both running at once, each
// measured from 5 s after its start (start-up left out) for 60 s.
#include "ProcessCpu.h"
#include "XvfbServer.h"

#include <chrono>
#include <cstdio>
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
    const double baseStart = cpuSeconds(std::to_string(baseline)), ourStart = cpuSeconds(std::to_string(ours));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double baseCpu = cpuSeconds(std::to_string(baseline)) - baseStart,
                 ourCpu = cpuSeconds(std::to_string(ours)) - ourStart;
    for (pid_t pid : { baseline, ours }) {
        kill(pid, SIGKILL); // killed, not closed: its prog.ini stays untouched
        waitpid(pid, nullptr, 0);
    }
    std::printf("CPU over %d idle seconds: Quillmere %.2f s, minimal clock %.2f s, ratio %.2f\n", seconds, ourCpu,
        baseCpu, baseCpu > 0 ? ourCpu / baseCpu : 0.0);
    return baseCpu > 0 && ourCpu / baseCpu <= 1.5 ? 0 : 1;
}
