/*
 * Reads, identifies and replaces whole files through Win32 handles. replaceFileContents() writes a
 * temporary beside the target, flushes it and moves it over the target, so a failure before the
 * move leaves the old file whole; overwriteInPlace() steps in when the folder refuses the
 * temporary. removeStaleTemporaries() clears what earlier runs left behind under the same naming.
 * Where a caller asks, reads and writes also hand back a FileIdentity of the kind identify()
 * gives.
 */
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
    // A second call, or one on a handle that never opened, succeeds without doing anything, so
    // callers may close early and the destructor still runs.
    bool close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE m_handle;
};

FileIdentity identityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file, &info))
        return {};
    // Windows gives each 64-bit number as two 32-bit halves; high 1 and low 5 join to 4294967301.
    // The last member marks the identity as valid.
    return { info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
        static_cast<std::int64_t>(
            (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime),
        true };
}

// Only a file on a disk is read or written: a name such as CON, NUL or a
// pipe's opens a device that could wait for ever.
bool isDiskFile(HANDLE file)
{
    return GetFileType(file) == FILE_TYPE_DISK;
}

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile() takes a 32-bit count, so the bytes go in steps of at most 1 GiB; 2.5 GiB
        // takes three.
        const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // Success with nothing written would otherwise repeat for ever.
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool writePieces(HANDLE file, std::initializer_list<std::string_view> pieces)
{
    for (const std::string_view piece : pieces) {
        if (!writeAll(file, piece))
            return false;
    }
    return true;
}

bool readAll(HANDLE file, std::string &bytes)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size))
        return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t left = bytes.size() - got;
        DWORD n = 0;
        if (!ReadFile(file, bytes.data() + got, left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left), &n, nullptr))
            return false;
        // The file has shrunk since it was measured; the resize below drops the unfilled rest of
        // the buffer.
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

// Overwrites an existing file in place: the fallback for a folder that takes
// no new files. Not atomic, so the old bytes are held and written back if
// the new ones cannot all be stored.
bool overwriteInPlace(const std::wstring &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored)
{
    // Share mode 0 keeps other readers and writers out while the file is half written, and
    // OPEN_EXISTING never creates one.
    Handle file(CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string old;
    if (!file.valid() || !isDiskFile(file.get()) || !readAll(file.get(), old))
        return false;
    LARGE_INTEGER start {};
    // Reading the old bytes left the pointer at the end, so it goes back first. SetEndOfFile()
    // cuts what a longer old file leaves over: 60 new bytes on 100 old ones end at 60.
    if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && writePieces(file.get(), pieces)
        && SetEndOfFile(file.get()) && FlushFileBuffers(file.get())) {
        if (stored)
            *stored = identityOf(file.get());
        return file.close();
    }
    // Puts the old bytes back as far as it can; the answer is false whether or not that works.
    SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN);
    writeAll(file.get(), old);
    SetEndOfFile(file.get());
    FlushFileBuffers(file.get());
    return false;
}

} // namespace

ReadStatus readWholeFile(const std::string &path, std::string &bytes, FileIdentity *identity)
{
    bytes.clear();
    // Full sharing lets others write, rename or delete the file during the read.
    Handle file(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing
                                                                              : ReadStatus::Failed;
    }
    if (!isDiskFile(file.get()) || !readAll(file.get(), bytes)) {
        bytes.clear();
        return ReadStatus::Failed;
    }
    if (identity)
        *identity = identityOf(file.get());
    return ReadStatus::Ok;
}

FileIdentity identify(const std::string &path)
{
    // Asking for attributes alone gets past another program's exclusive open, which would refuse a
    // read.
    Handle file(
        CreateFileW(toWide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || !isDiskFile(file.get()))
        return {};
    return identityOf(file.get());
}

bool replaceFileContents(const std::string &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored)
{
    const std::wstring target = toWide(path);
    // A folder of that name is never replaced, nor a read-only file.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
        return false;

    // For a.ini and process 4321 this is a.ini.new4321: in the target's folder, so the move is a
    // rename, and apart from other processes' files.
    const std::wstring temporary = target + L".new" + std::to_wstring(GetCurrentProcessId());
    Handle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        // Only an existing target can be overwritten in place.
        if (GetLastError() == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES)
            return overwriteInPlace(target, pieces, stored);
        return false;
    }
    FileIdentity written;
    // The identity needs the open handle, and the move needs it closed, since it was opened
    // without sharing.
    const bool ok = writePieces(file.get(), pieces) && FlushFileBuffers(file.get())
        && (written = identityOf(file.get())).valid && file.close();
    if (!ok || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        file.close();
        DeleteFileW(temporary.c_str());
        return false;
    }
    if (stored)
        *stored = written;
    return true;
}

// MOVEFILE_WRITE_THROUGH has made each rename durable already.
void flushFolderOf(const std::string &)
{
}

void removeStaleTemporaries(const std::string &path)
{
    const std::wstring target = toWide(path);
    const auto slash = target.find_last_of(L"\\/");
    // The search returns bare names, so the folder, with its separator, is kept to build full
    // paths.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    const std::wstring name = target.substr(folder.size()) + L".new";
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW((target + L".new*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowFile {};
    GetSystemTimeAsFileTime(&nowFile);
    const auto ticks = [](const FILETIME &t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    constexpr std::uint64_t Minute = 60ull * 10'000'000ull; // in 100 ns steps
    do {
        const std::wstring candidate = found.cFileName;
        // The wildcard also finds a.ini.new or a.ini.newer; only digits after .new mark a
        // temporary.
        const bool digits = candidate.size() > name.size()
            && candidate.find_first_not_of(L"0123456789", name.size()) == std::wstring::npos;
        // A file written within the last minute may belong to another process that is still busy
        // with it.
        if (digits && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            && ticks(nowFile) - ticks(found.ftLastWriteTime) > Minute)
            DeleteFileW((folder + candidate).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// C:\x, C:/x and \\server\share pass; C:x and \x do not, since they depend on the current folder
// or drive.
bool isAbsolutePath(std::string_view path)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':'
        && separator(path[2]))
        return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

// Paths come from the system as UTF-16 and are UTF-8 already.
std::string displayPath(const std::string &path)
{
    return path;
}

} // namespace platform
