// Waits, up to ten seconds and while a child started for it still runs,
// until a command's output holds a word: how the benchmarks learn that a
// server they started has come up.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

inline bool waitForAnswer(pid_t child, const std::string &command, const std::string &word)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && waitpid(child, nullptr, WNOHANG) == 0) {
        if (FILE *answer = popen(command.c_str(), "r")) {
            std::string reply;
            char line[256];
            while (fgets(line, sizeof line, answer))
                reply += line;
            pclose(answer);
            if (reply.find(word) != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
