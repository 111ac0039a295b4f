// CPU time of a running process, all its threads, from the scheduler's own
// nanosecond counts (the tick-based counts are too coarse for a process that
// is idle most of the time).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// `process` is the process's folder under /proc: "self", or its number.
inline double cpuSeconds(const std::string &process)
{
    double total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + process + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double runNanoseconds = 0;
        if (schedstat >> runNanoseconds)
            total += runNanoseconds / 1e9;
    }
    return total;
}
