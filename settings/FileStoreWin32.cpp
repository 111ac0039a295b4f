#include "FileStore.h"
#include "TemporaryName.h"

#include "LongPathWin32.h"
#include "ReplaceExistingWin32.h"
#include "WideTextWin32.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

// A path for the wide file calls, at any length.
std::wstring filePath(const std::string &utf8)
{
    return extendedLengthPath(toWide(utf8));
}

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

FileIdentity identityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file, &info))
        return {};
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
        const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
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

// Reads the whole file, unless it is larger than the ceiling.
ReadStatus readAll(HANDLE file, std::string &bytes)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size))
        return ReadStatus::Failed;
    if (static_cast<std::uint64_t>(size.QuadPart) > MaxFileBytes)
        return ReadStatus::TooLarge;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t left = bytes.size() - got;
        DWORD n = 0;
        if (!ReadFile(file, bytes.data() + got, left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left), &n, nullptr))
            return ReadStatus::Failed;
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return ReadStatus::Ok;
}

// Opens an existing file; one that another program holds open without
// sharing (a backup, sync or virus-scanning tool, for a moment) is tried
// again for up to a second.
HANDLE openExisting(const std::wstring &path, DWORD access, DWORD share)
{
    for (int attempt = 0;; ++attempt) {
        const HANDLE file
            = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE || attempt == 20
            || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION))
            return file;
        Sleep(50);
        SetLastError(error);
    }
}

// The file a write to `path` replaces: for a link (symbolic, or a junction
// on the way), the file it leads to, so that the link stays; else the path.
std::wstring writeTarget(const std::wstring &path)
{
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    std::vector<wchar_t> final(MAX_PATH);
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(
            file.get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return path;
        if (n < final.size())
            return std::wstring(final.data(), n);
        final.resize(n + 1);
    }
}

struct Place {
    std::wstring folder; // with its trailing separator
    std::wstring name;
};

Place split(const std::wstring &path)
{
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return { {}, path };
    return { path.substr(0, slash + 1), path.substr(slash + 1) };
}

// Creates a new file of a fresh temporary name beside `target`,
// exclusively; gives its name.
HANDLE createTemporary(const Place &place, std::wstring &temporary)
{
    const std::string name = toUtf8(place.name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = extendedLengthPath(place.folder + toWide(temporaryNameFor(name)));
        const HANDLE file
            = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Overwrites an existing file in place: the fallback for a folder that takes
// no new files. Not atomic, so the old bytes are held and written back if
// the new ones cannot all be stored.
bool overwriteInPlace(const std::wstring &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored)
{
    Handle file(openExisting(path, GENERIC_READ | GENERIC_WRITE, 0));
    std::string old;
    if (!file.valid() || !isDiskFile(file.get()) || readAll(file.get(), old) != ReadStatus::Ok)
        return false;
    LARGE_INTEGER start {};
    if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && writePieces(file.get(), pieces)
        && SetEndOfFile(file.get()) && FlushFileBuffers(file.get())) {
        if (stored)
            *stored = identityOf(file.get());
        return file.close();
    }
    SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN);
    writeAll(file.get(), old);
    SetEndOfFile(file.get());
    FlushFileBuffers(file.get());
    return false;
}

// Where no file stands under the target's name, the newest complete copy
// that a replacement left under a backup name beside it (see
// replaceExisting); else empty.
std::wstring strandedBackup(const std::wstring &target)
{
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
        return {};
    const Place place = split(target);
    const std::string name = toUtf8(place.name);
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW(extendedLengthPath(place.folder + place.name + L".quillmere-*.bak").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::wstring newest;
    FILETIME newestTime {};
    do {
        if (isBackupNameOf(toUtf8(found.cFileName), name)
            && !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            && (newest.empty() || CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0)) {
            newest = extendedLengthPath(place.folder + found.cFileName);
            newestTime = found.ftLastWriteTime;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return newest;
}

} // namespace

ReadStatus readWholeFile(const std::string &path, std::string &bytes, FileIdentity *identity)
{
    bytes.clear();
    const auto read = [&bytes, identity](const std::wstring &file) {
        Handle handle(openExisting(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing
                                                                                  : ReadStatus::Failed;
        }
        const ReadStatus status = isDiskFile(handle.get()) ? readAll(handle.get(), bytes) : ReadStatus::Failed;
        if (status != ReadStatus::Ok) {
            bytes.clear();
            return status;
        }
        if (identity)
            *identity = identityOf(handle.get());
        return ReadStatus::Ok;
    };
    const std::wstring file = filePath(path);
    const ReadStatus status = read(file);
    if (status != ReadStatus::Missing)
        return status;
    // A replacement that the system left half done keeps the file's only
    // copy under a backup name: that is the file, not an empty one.
    const std::wstring backup = strandedBackup(writeTarget(file));
    return backup.empty() ? ReadStatus::Missing : read(backup);
}

FileIdentity identify(const std::string &path)
{
    Handle file(CreateFileW(filePath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
        nullptr));
    if (!file.valid() || !isDiskFile(file.get()))
        return {};
    return identityOf(file.get());
}

bool replaceFileContents(const std::string &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored)
{
    std::uint64_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    if (size > MaxFileBytes)
        return false;
    const std::wstring target = writeTarget(filePath(path));
    // The file's only copy, left under a backup name by a replacement that
    // the system left half done, goes back under the file's name first: the
    // new contents were made from it (see readWholeFile), and it keeps its
    // security.
    if (const std::wstring backup = strandedBackup(target); !backup.empty() && !putBack(backup, target))
        return false;
    // A folder of that name is never replaced, nor a read-only file.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
        return false;

    std::wstring temporary;
    Handle file(createTemporary(split(target), temporary));
    if (!file.valid()) {
        if (GetLastError() == ERROR_ACCESS_DENIED && exists)
            return overwriteInPlace(target, pieces, stored);
        return false;
    }
    bool ok = writePieces(file.get(), pieces) && FlushFileBuffers(file.get()) && file.close();
    std::wstring backup;
    if (ok && exists) {
        // The replacement keeps what the file was: hidden stays hidden, and
        // ReplaceFileW keeps its security, creation time and short name.
        constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
            | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (attributes & Kept)
            SetFileAttributesW(temporary.c_str(), attributes & Kept);
        const Place place = split(target);
        backup = extendedLengthPath(place.folder + toWide(backupNameFor(toUtf8(place.name))));
        ok = replaceExisting(target, temporary, backup);
    } else if (ok) {
        ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) {
        file.close();
        // The old contents stand under the file's name, or else, complete,
        // under the backup name, where the next read and write find them.
        // Only where neither stands does the temporary file stay, the one
        // copy left, for the user to find; no cleanup takes it then (see
        // removeStaleTemporaries).
        if (!exists || GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
            || GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
            DeleteFileW(temporary.c_str());
        return false;
    }
    if (stored)
        *stored = identify(toUtf8(target));
    return true;
}

// Each replacement has reached the disk already: its bytes were flushed
// before the rename, and NTFS journals the rename itself.
void flushFolderOf(const std::string &)
{
}

void removeStaleTemporaries(const std::string &path)
{
    const std::wstring target = writeTarget(filePath(path));
    // Without the file itself, a backup holds the only copy of it (a
    // replacement that the system left half done), or a temporary file
    // may: nothing goes then.
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    const Place place = split(target);
    const std::string name = toUtf8(place.name);
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW(extendedLengthPath(place.folder + place.name + L".quillmere-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowFile {};
    GetSystemTimeAsFileTime(&nowFile);
    // Signed: a temporary dated in the future (a share whose server's clock
    // runs ahead) is young, not stale.
    const auto ticks = [](const FILETIME &t) {
        return static_cast<std::int64_t>((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    constexpr std::int64_t Minute = 60ll * 10'000'000ll; // in 100 ns steps
    std::vector<std::wstring> stale;
    do {
        // The pattern also matches short names; the long name must have
        // one of the shapes exactly, and only a plain file goes.
        const std::string candidate = toUtf8(found.cFileName);
        if ((isTemporaryNameOf(candidate, name) || isBackupNameOf(candidate, name))
            && !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            && ticks(nowFile) - ticks(found.ftLastWriteTime) > Minute)
            stale.push_back(extendedLengthPath(place.folder + found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring &file : stale)
        DeleteFileW(file.c_str());
}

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
