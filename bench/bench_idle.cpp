// CPU time over one idle minute on Xvfb: Quillmere against the minimal
// program that updates one label per second, both running at once, each
// measured from 5 s after its start (start-up left out) for 60 s.
#include "XvfbServer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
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

// User plus system CPU seconds of a running process, its threads included.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which is in parentheses; utime and
    // stime are the 14th and 15th fields of the whole line.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stod(field);
        if (i == 15)
            stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
