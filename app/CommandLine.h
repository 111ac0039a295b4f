// What the command line asks of the program, settled before Qt starts, so
// that --help and --version need no display.
#pragma once

#include <functional>
#include <string>

class CommandLine {
public:
    enum class Request {
        Run, // no option of ours: start the program (Qt's options pass on)
        Help, // --help, -h, -? (and /? on Windows)
        Version, // --version, -v
        Refused, // an option neither the program nor Qt knows
    };

    // `settingsPath` gives where prog.ini lives, for the help text; it is
    // asked only when the help is.
    CommandLine(int argc, char **argv, const std::function<std::string()> &settingsPath);

    Request request() const { return m_request; }

    // The text to show for every request but Run, ending in a new line.
    const std::string &text() const { return m_text; }

    // The exit status for every request but Run: 0, or 2 for a refused
    // command line.
    int status() const { return m_request == Request::Refused ? 2 : 0; }

private:
    Request m_request = Request::Run;
    std::string m_text;
};
