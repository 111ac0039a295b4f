// Where the running program's executable lives.
#pragma once

#include <string>

namespace platform {

// The folder holding the running executable, without a trailing separator,
// or an empty text when the system cannot tell.
std::string executableFolder();

// The folder followed by the path separator and `fileName`; without a
// folder, `fileName` alone, a relative path that names no file to the
// settings accessor (never one in the root or the working folder).
std::string besideExecutable(const std::string &folder, const std::string &fileName);

#ifndef _WIN32
// The folder found from the kernel's link to the running file, else from
// the path the program was started by (which may be relative to the
// working folder at start); empty when neither tells.
std::string executableFolderFrom(const char *selfLink, const char *startedAs);
#endif

} // namespace platform
