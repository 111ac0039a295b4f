#include "ReplaceExistingWin32.h"

namespace platform {
namespace {

constexpr int Attempts = 20;
constexpr DWORD Pause = 50; // milliseconds: a second in all
constexpr DWORD Move = MOVEFILE_WRITE_THROUGH;

bool present(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Failures that last only while another program holds one of the files.
bool passing(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED
        || error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Failures that mean the file system has no replacement of its own (FAT
// over some redirectors, WebDAV and other network shares): nothing else
// makes ReplaceFileW answer so.
bool cannotReplaceHere(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER
        || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// A move to a name where no file stands, tried again while the failure is
// a passing one, as the replacement itself is.
bool moveRetried(const std::wstring &from, const std::wstring &to, const ReplaceCalls &calls)
{
    for (int attempt = 1;; ++attempt) {
        if (calls.move(from.c_str(), to.c_str(), Move))
            return true;
        if (!passing(GetLastError()) || attempt == Attempts)
            return false;
        Sleep(Pause);
    }
}

} // namespace

bool putBack(const std::wstring &backup, const std::wstring &target, const ReplaceCalls &calls)
{
    if (moveRetried(backup, target, calls))
        return true;
    // A copy takes the folder's security instead of the file's own, but a
    // complete file stands under its name. It is made only where no file
    // stands, and the system removes a copy that fails half-way.
    return calls.copy(backup.c_str(), target.c_str(), TRUE) != FALSE;
}

bool replaceExisting(
    const std::wstring &target, const std::wstring &temporary, const std::wstring &backup, const ReplaceCalls &calls)
{
    bool replaced = false;
    for (int attempt = 1;; ++attempt) {
        // The replacement keeps the old file's security, creation time and
        // short name.
        if (calls.replace(
                target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            replaced = true;
            break;
        }
        const DWORD error = GetLastError();
        if (!present(target)) {
            // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file is under the
            // backup name, the new one under its temporary name; the usual
            // cause is the same passing hold as above.
            replaced = moveRetried(temporary, target, calls);
            if (!replaced)
                putBack(backup, target, calls);
            break;
        }
        if (passing(error) && attempt < Attempts) {
            Sleep(Pause);
            continue;
        }
        // Where the file system cannot replace, a plain rename over the old
        // file, which the system makes whole. Not for a file that another
        // program still holds: the rename would drop the file's security.
        if (cannotReplaceHere(error))
            replaced = calls.move(temporary.c_str(), target.c_str(), Move | MOVEFILE_REPLACE_EXISTING) != FALSE;
        break;
    }
    // The old file under the backup name is needed no more once a file
    // stands under the target's name.
    if (present(target))
        DeleteFileW(backup.c_str());
    return replaced;
}

} // namespace platform
