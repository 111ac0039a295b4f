#include "platform/FileStore.h"

#include "WideText.h"

#include <windows.h>

namespace platform {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE m_handle;
};

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Overwrites an existing file in place: the fallback for a folder that takes
// no new files. Not atomic, but it is all such a folder allows.
bool overwriteInPlace(const std::wstring &path, std::string_view bytes)
{
    Handle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && writeAll(file.get(), bytes) && FlushFileBuffers(file.get()) && file.close();
}

} // namespace

ReadStatus readWholeFile(const std::string &path, std::string &bytes)
{
    bytes.clear();
    Handle file(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing
                                                                              : ReadStatus::Failed;
    }
    char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (n == 0)
            return ReadStatus::Ok;
        bytes.append(buffer, n);
    }
}

bool replaceFileContents(const std::string &path, std::string_view bytes)
{
    const std::wstring target = toWide(path);
    // A folder of that name is never replaced.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;

    const std::wstring temporary = target + L".new" + std::to_wstring(GetCurrentProcessId());
    Handle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        if (GetLastError() == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES)
            return overwriteInPlace(target, bytes);
        return false;
    }
    const bool written = writeAll(file.get(), bytes) && FlushFileBuffers(file.get()) && file.close();
    if (!written
        || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        file.close();
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// MOVEFILE_WRITE_THROUGH has made each rename durable already.
void flushFolderOf(const std::string &)
{
}

} // namespace platform
