// The last step of replacing a file on Windows: a finished temporary file
// takes the place of the file of that name, with a complete file under that
// name at every moment and after every failure the system allows.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The system calls the replacement makes; tests give their own to bring
// about each way in which the system may fail.
struct ReplaceCalls {
    decltype(&ReplaceFileW) replace = &ReplaceFileW;
    decltype(&MoveFileExW) move = &MoveFileExW;
    decltype(&CopyFileW) copy = &CopyFileW;
};

// Puts `temporary` in the place of the existing file `target`, through the
// name `backup` (a fresh name of the backup shape beside it, which
// ReplaceFileW moves the old file to). A file held by another program for a
// moment (a virus scanner opens a new file as soon as it is closed) is
// tried again for up to a second, and so is each move that follows.
//
// Whatever fails, a complete file stays under the target's name, the new
// one or the old one: where the system left none there (the old file moved
// to the backup name, the new one not moved into place), the new one is
// moved there, or else the old one put back (see putBack). Only where even
// that fails does the old file stay under the backup name, for the next
// read and write to find (FileStore.h). A file system that cannot replace
// at all (some network shares) gets a plain rename over the old file; a
// file that another program holds for longer stays as it was, and the call
// fails. True when the new file is in place; the backup is gone then, and
// whenever a file stands under the target's name.
bool replaceExisting(const std::wstring &target, const std::wstring &temporary, const std::wstring &backup,
    const ReplaceCalls &calls = {});

// Puts the old file under `backup` back in the place of `target`, where no
// file stands: moved, with the same bounded retry, so that it keeps its
// security; where it cannot be moved, copied. True when a complete file
// stands under the target's name afterwards.
bool putBack(const std::wstring &backup, const std::wstring &target, const ReplaceCalls &calls = {});

} // namespace platform
