// The last step of replacing a file on Windows: a finished temporary file
// takes the place of the file of that name, with a complete file under that
// name at every moment and after every failure.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The system calls the replacement makes; tests give their own to bring
// about each way in which the system may fail.
struct ReplaceCalls {
    decltype(&ReplaceFileW) replace = &ReplaceFileW;
    decltype(&MoveFileExW) move = &MoveFileExW;
};

// Puts `temporary` in the place of the existing file `target`, through the
// name `backup` (a fresh name of the temporary shape beside it, which
// ReplaceFileW moves the old file to). A file held by another program for a
// moment (a virus scanner opens a new file as soon as it is closed) is
// tried again for up to a second. Whatever fails, a complete file stays
// under the target's name, the new one or the old one: where the system
// left none there (the old file moved to the backup name, the new one not
// moved into place), the new one is moved there, or else the old one put
// back. True when the new file is in place; the backup is gone then.
bool replaceExisting(const std::wstring &target, const std::wstring &temporary, const std::wstring &backup,
    const ReplaceCalls &calls = {});

} // namespace platform
