// Where the program's words before its first window go: the answers to the
// command line (help, version, a refused option) and why it cannot start.
#pragma once

#include <string>

namespace platform {

enum class StartMessage { Information, Error };

// Shows `utf8` to the person who started the program: information on
// standard output, errors on standard error. A Windows program of the GUI
// kind has no console of its own: there the text goes to its console when
// it is attached to one, to the file, pipe or device (NUL) its handle was
// redirected to, and else (started from Explorer or a shortcut) into a
// message box. False when the text could
// not be written whole where it went (a full disk, a closed pipe): the
// program then ends with a failure status, as command-line tools do.
bool showStartMessage(const std::string &utf8, StartMessage kind);

} // namespace platform
