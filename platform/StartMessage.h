// Where the program's words before its first window go: the answers to the
// command line (help, version, a refused option) and why it cannot start.
#pragma once

#include <string>

namespace platform {

enum class StartMessage { Information, Error };

// Shows `utf8` to the person who started the program: information on
// standard output, errors on standard error. A Windows program of the GUI
// kind has no console of its own: there the text goes to its console when
// it is attached to one, to the file or pipe its handle was redirected to,
// and else (started from Explorer or a shortcut) into a message box.
void showStartMessage(const std::string &utf8, StartMessage kind);

} // namespace platform
