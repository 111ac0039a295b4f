// One start of a start-up probe (see ProbeCommon.h), as the start-up
// benchmarks make it: the command is executed in a child with its standard
// output on a pipe, and timed from just before the fork to the first frame
// the probe reports and to its exit. A probe that has not exited after a
// deadline is killed and counts as failed. runRounds() starts the
// benchmarks' three programs in turns.
#pragma once

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ProbeStart {
    double frame = 0; // microseconds from exec to the first frame
    double exit = 0; // microseconds from exec to the exit
    double peakKb = 0; // peak resident memory
    std::string output;
};

// Microseconds on the clock the probes report their first frame by:
// CLOCK_MONOTONIC for Linux's probes, CLOCK_REALTIME for Windows' under Wine.
inline std::int64_t microsecondsOn(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Runs `command` to its end, `prepare` in the child before the exec (for the
// environment); gives false when the probe failed, showed no frame or
// outlived `deadlineSeconds`.
inline bool startProbe(const std::vector<std::string> &command, clockid_t clock, const std::function<void()> &prepare,
    ProbeStart &start, int deadlineSeconds = 60)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const std::int64_t began = microsecondsOn(clock);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (prepare)
            prepare();
        std::vector<char *> argv;
        for (const std::string &part : command)
            argv.push_back(const_cast<char *>(part.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    start.output.clear();
    const std::int64_t deadline = began + std::int64_t(deadlineSeconds) * 1000000;
    bool timedOut = false;
    for (;;) {
        const std::int64_t left = (deadline - microsecondsOn(clock)) / 1000;
        pollfd ready { out[0], POLLIN, 0 };
        const int polled = left > 0 ? poll(&ready, 1, int(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        start.output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    start.exit = double(microsecondsOn(clock) - began);
    start.peakKb = double(usage.ru_maxrss);
    long long frame = 0;
    const size_t at = start.output.find("frame ");
    if (timedOut || at == std::string::npos || std::sscanf(start.output.c_str() + at, "frame %lld", &frame) != 1)
        return false;
    start.frame = double(frame - began);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the starts of one program gave.
struct ProbeSamples {
    std::vector<double> frame, exit, peakKb;

    void add(const ProbeStart &start)
    {
        frame.push_back(start.frame);
        exit.push_back(start.exit);
        peakKb.push_back(start.peakKb);
    }
};

// One benchmark run: a round per iteration of the three programs started in
// turns by `start` (the first of a round turns), so that all see the same
// state of the machine and a drift in its speed does not bias the ratios.
// The iteration's time is the third program's exec to first frame. Stops at
// the first start that fails, with the state's error set.
inline void runRounds(
    benchmark::State &state, const std::function<bool(int, ProbeStart &)> &start, ProbeSamples (&samples)[3])
{
    int first = 0;
    for (auto _ : state) {
        ProbeStart starts[3];
        for (int k = 0; k < 3; ++k) {
            const int p = (first + k) % 3;
            if (!start(p, starts[p])) {
                state.SkipWithError("a probe failed or showed no frame");
                break;
            }
        }
        if (state.error_occurred())
            break;
        first = (first + 1) % 3;
        state.SetIterationTime(starts[2].frame / 1e6);
        for (const int p : { 0, 1, 2 })
            samples[p].add(starts[p]);
    }
}
