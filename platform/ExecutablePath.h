// Where the running program's executable lives.
#pragma once

#include <string>

namespace platform {

// The folder holding the running executable, without a trailing separator,
// or an empty text when the system cannot tell.
std::string executableFolder();

// The folder followed by the path separator and `fileName`.
std::string besideExecutable(const std::string &folder, const std::string &fileName);

} // namespace platform
