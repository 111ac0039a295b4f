// CPU while playing a disc image into a real sound output, against the same
// bar with its drive left stopped; and the longest the GUI thread was busy
// at once while playing. Run it where a sound server answers, for example
//   tests/with_null_sink.sh build/dev/bench/bench_playback [seconds]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Figures {
    double cpuSeconds = -1;
    double longestEventMs = -1;
};

Figures runProbe(const std::string &probe, const char *mode, int seconds, const std::string &moduleFolder)
{
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + probe + "' " + mode + " " + std::to_string(seconds)
        + " '" + moduleFolder + "'";
    Figures figures;
    if (FILE *out = popen(command.c_str(), "r")) {
        if (std::fscanf(out, "%lf %lf", &figures.cpuSeconds, &figures.longestEventMs) != 2)
            figures = {};
        if (pclose(out) != 0)
            figures = {};
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const std::string self = argv[0];
    const std::string folder = self.substr(0, self.find_last_of('/'));
    const std::string probe = folder + "/playback_probe";
    const std::string modules = folder + "/../app";

    const Figures idle = runProbe(probe, "idle", seconds, modules);
    const Figures play = runProbe(probe, "play", seconds, modules);
    if (idle.cpuSeconds < 0 || play.cpuSeconds < 0) {
        std::fprintf(stderr, "the probe failed (is a sound server running?)\n");
        return 1;
    }
    const double playShare = 100 * play.cpuSeconds / seconds;
    std::printf("Over %d s: playing %.3f s CPU (%.2f%% of one core), stopped %.3f s (%.2f%%)\n", seconds,
        play.cpuSeconds, playShare, idle.cpuSeconds, 100 * idle.cpuSeconds / seconds);
    std::printf("Longest GUI-thread event while playing: %.3f ms (stopped: %.3f ms)\n", play.longestEventMs,
        idle.longestEventMs);
    return playShare <= 3.0 && play.longestEventMs <= 5.0 ? 0 : 1;
}
