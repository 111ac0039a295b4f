// CPU time over one idle minute on Xvfb: Quillmere against the minimal
// program that updates one label per second, both running at once, each
// measured from 5 s after its start (start-up left out) for 60 s; three
// rounds, each with a fresh pair.
#include "ProcessCpu.h"
#include "XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

struct Round {
    double ours = 0;
    double baseline = 0;
    double ratio() const { return baseline > 0 ? ours / baseline : 0.0; }
};

// One idle minute (or `seconds`) of a fresh pair, both on the same server.
Round measure(const std::string &folder, const std::string &display, int seconds)
{
    const pid_t baseline = launch(folder + "/clock_probe", display);
    const pid_t ours = launch(folder + "/../app/Quillmere", display);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double baseStart = cpuSeconds(std::to_string(baseline)), ourStart = cpuSeconds(std::to_string(ours));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Round round;
    round.baseline = cpuSeconds(std::to_string(baseline)) - baseStart;
    round.ours = cpuSeconds(std::to_string(ours)) - ourStart;
    for (pid_t pid : { baseline, ours }) {
        kill(pid, SIGKILL); // killed, not closed: its prog.ini stays untouched
        waitpid(pid, nullptr, 0);
    }
    return round;
}

} // namespace

// Arguments: seconds per round (60), rounds (3). Each round starts a fresh
// pair: on this kind of machine one pair's figures differ from the next
// pair's by a fifth either way (timer phases, interrupts charged to
// whichever process runs), so the verdict is the median round's ratio.
int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string self = argv[0];
    const std::string folder = self.substr(0, self.find_last_of('/'));
    const XvfbServer xvfb;
    if (xvfb.display().empty())
        return 1;

    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) {
        results.push_back(measure(folder, xvfb.display(), seconds));
        const Round &r = results.back();
        std::printf("round %d: CPU over %d idle seconds: Quillmere %.3f s, minimal clock %.3f s, ratio %.2f\n", i + 1,
            seconds, r.ours, r.baseline, r.ratio());
        std::fflush(stdout);
    }
    std::sort(results.begin(), results.end(), [](const Round &a, const Round &b) { return a.ratio() < b.ratio(); });
    const Round &median = results[results.size() / 2];
    std::printf(
        "median ratio %.2f (Quillmere %.3f s, minimal clock %.3f s)\n", median.ratio(), median.ours, median.baseline);
    return median.baseline > 0 && median.ratio() <= 1.5 ? 0 : 1;
}
