#include "ReplaceExistingWin32.h"

namespace platform {
namespace {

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

} // namespace

bool replaceExisting(
    const std::wstring &target, const std::wstring &temporary, const std::wstring &backup, const ReplaceCalls &calls)
{
    constexpr int Attempts = 20;
    constexpr DWORD Pause = 50; // milliseconds: a second in all
    constexpr DWORD Move = MOVEFILE_WRITE_THROUGH;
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
            // backup name, the new one under its temporary name.
            replaced = calls.move(temporary.c_str(), target.c_str(), Move) != FALSE;
            if (!replaced)
                calls.move(backup.c_str(), target.c_str(), Move);
            break;
        }
        if (passing(error) && attempt < Attempts) {
            Sleep(Pause);
            continue;
        }
        // Where the file system cannot replace (FAT, some network shares),
        // a plain rename over the old file, which the system makes whole.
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
