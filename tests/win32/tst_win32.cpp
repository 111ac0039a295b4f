// The Windows backend against Wine's real registry, disks, kernel and files.
// A fixture writes the test key HKLM\Software\Quillmere\Test with
// `wine reg add` before the registry cases run.
#include "Check.h"
#include "cd/CdAudioDeviceMci.h"
#include "platform/ExecutablePath.h"
#include "platform/LauncherWin32.h"
#include "settings/FileStore.h"
#include "settings/IniFile.h"
#include "settings/LongPathWin32.h"
#include "settings/ReplaceExistingWin32.h"
#include "settings/WideTextWin32.h"
#include "sysinfo/SystemInfoWin32.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr auto NtKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr auto TestKey = "SOFTWARE\\Quillmere\\Test";
constexpr auto ChildFlag = "--ini-beside-myself";

// A fresh, empty folder under the temporary folder; `name` may be non-ASCII.
std::wstring freshFolder(const std::wstring &name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool fileExists(const std::string &path)
{
    return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The path in lower case, for comparing Windows paths.
std::string folded(const std::string &path)
{
    std::wstring text = toWide(path);
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return toUtf8(text);
}

std::string systemFolder()
{
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    return toUtf8({ path, n });
}

// Writes and reads prog.ini beside the running executable.
void iniBesideExecutable()
{
    const std::string folder = executableFolder();
    CHECK(!folder.empty());
    const std::string path = besideExecutable(folder, "prog.ini");
    CHECK_EQUAL(path, folder + "\\prog.ini");
    IniFile ini(path);
    ini.writeInteger("Statistics", "Count", 41);
    ini.writeString("Statistics", "Name", "Квиллмер");
    CHECK_EQUAL(IniFile(path).readInteger("Statistics", "Count", 0), 41);
    CHECK_EQUAL(IniFile(path).readString("Statistics", "Name", ""), std::string("Квиллмер"));
    std::string bytes;
    CHECK(readWholeFile(path, bytes) == ReadStatus::Ok);
    CHECK(bytes.find("Count=41\r\n") != std::string::npos); // Windows line endings
}

} // namespace

TEST_CASE(executableFolderHoldsTheTestProgram)
{
    const std::string folder = executableFolder();
    wchar_t module[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    CHECK_EQUAL(folded(folder + "\\tst_win32.exe"), folded(toUtf8({ module, n })));
    CHECK_EQUAL(besideExecutable("C:\\", "prog.ini"), std::string("C:\\prog.ini"));
}

TEST_CASE(iniBesideTheExecutable)
{
    iniBesideExecutable();
}

// The test program copied into a folder with Cyrillic letters in its name
// runs there and keeps its prog.ini beside itself.
TEST_CASE(iniBesideTheExecutableInACyrillicFolder)
{
    const std::wstring folder = freshFolder(L"Проверка Квиллмер");
    const std::wstring copy = folder + L"\\tst_win32.exe";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CHECK(CopyFileW(self, copy.c_str(), FALSE));

    std::wstring commandLine = L"\"" + copy + L"\" " + toWide(ChildFlag);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    CHECK(CreateProcessW(
        copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process));
    WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CHECK_EQUAL(exitCode, DWORD(0));
    CHECK(fileExists(toUtf8(folder) + "\\prog.ini"));
    DeleteFileW((folder + L"\\prog.ini").c_str());
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_CASE(writeThatFailsRaisesTheDesignedError)
{
    const std::string folder = toUtf8(freshFolder(L"quillmere-write"));
    const std::string path = folder + "\\prog.ini";
    CHECK(CreateDirectoryW(toWide(path).c_str(), nullptr)); // prog.ini is a folder
    IniFile ini(path);
    CHECK_THROWS_TEXT(ini.writeInteger("Statistics", "Count", 1), IniWriteError, "Unable to write to " + path);
    std::string bytes;
    CHECK(readWholeFile(path, bytes) == ReadStatus::Failed);
    CHECK(readWholeFile(folder + "\\missing.ini", bytes) == ReadStatus::Missing);
    RemoveDirectoryW(toWide(path).c_str());
    RemoveDirectoryW(toWide(folder).c_str());
}

TEST_CASE(replacingAFileLeavesNothingElseBehind)
{
    const std::wstring folder = freshFolder(L"quillmere-replace");
    const std::string path = toUtf8(folder) + "\\prog.ini";
    CHECK(replaceFileContents(path, "first"));
    CHECK(replaceFileContents(path, "second, longer"));
    std::string bytes;
    CHECK(readWholeFile(path, bytes) == ReadStatus::Ok);
    CHECK_EQUAL(bytes, std::string("second, longer"));
    int files = 0;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    do {
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    CHECK_EQUAL(files, 1);
    DeleteFileW(toWide(path).c_str());
    RemoveDirectoryW(folder.c_str());
}

namespace {

void putFile(const std::wstring &path, std::string_view bytes)
{
    const HANDLE file
        = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string fileText(const std::wstring &path)
{
    std::string bytes;
    readWholeFile(toUtf8(path), bytes);
    return bytes;
}

// Dates the file's last write `hundredsOfNanoseconds` ago (negative: ahead).
void setAge(const std::wstring &path, std::int64_t hundredsOfNanoseconds)
{
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = ((std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime)
        - static_cast<std::uint64_t>(hundredsOfNanoseconds);
    const FILETIME then { static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32) };
    CHECK(SetFileTime(file, nullptr, nullptr, &then));
    CloseHandle(file);
}

void removeFolder(const std::wstring &folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                SetFileAttributesW((folder + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((folder + L"\\" + name).c_str());
                RemoveDirectoryW((folder + L"\\" + name).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Holds a file open without sharing, from another thread, for `ms`.
struct LockedFor {
    LockedFor(const std::wstring &path, DWORD ms)
    {
        file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        CHECK(file != INVALID_HANDLE_VALUE);
        this->ms = ms;
        thread = CreateThread(
            nullptr, 0,
            [](void *self) -> DWORD {
                auto *lock = static_cast<LockedFor *>(self);
                Sleep(lock->ms);
                CloseHandle(lock->file);
                return 0;
            },
            this, 0, nullptr);
    }
    ~LockedFor()
    {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    HANDLE file;
    HANDLE thread;
    DWORD ms;
};

} // namespace

// A user's files beside prog.ini, whatever their names and age, survive a
// write and a close byte for byte; the program's own stale temporary goes,
// and one of its own dated in the future (a share whose server's clock runs
// ahead) stays.
TEST_CASE(neighboursSurviveAndOnlyOurStaleTemporariesGo)
{
    const std::wstring folder = freshFolder(L"quillmere-neighbours");
    const std::wstring neighbours[]
        = { L"prog.ini.backup", L"prog.ini.bak", L"prog.ini.old", L"prog.ini~", L"prog.ini.tmp", L"prog.ini.Ab3xYz",
              L"prog.ini.new2", L"prog.ini.new12345", L"PROG.INI.NEW77", L"prog.ini.quillmere-0123456789abcde.tmp",
              L"prog.ini.quillmere-0123456789abcdeg.tmp", L"prog.ini.quillmere-00000000000000ff.tmp" };
    const std::wstring stale = folder + L"\\prog.ini.quillmere-0123456789abcdef.tmp";
    constexpr std::int64_t TwoHours = 2ll * 3600 * 10'000'000;
    for (const std::wstring &name : neighbours) {
        putFile(folder + L"\\" + name, toUtf8(name));
        setAge(folder + L"\\" + name, name.find(L"ff.tmp") != std::wstring::npos ? -TwoHours : TwoHours);
    }
    putFile(stale, "stale");
    setAge(stale, TwoHours);
    IniFile ini(toUtf8(folder) + "\\prog.ini");
    ini.writeInteger("START", "CountStart", 1);
    ini.close();
    for (const std::wstring &name : neighbours)
        CHECK_EQUAL(fileText(folder + L"\\" + name), toUtf8(name));
    CHECK(!fileExists(toUtf8(stale)));
    CHECK_EQUAL(fileText(folder + L"\\prog.ini"), std::string("[START]\r\nCountStart=1\r\n"));
    removeFolder(folder);
}

// Above the ceiling (a sparse file of 20 GiB) nothing is read, nothing is
// written, and the file stays as it was.
TEST_CASE(aFileAboveTheCeilingIsLeftAsItIs)
{
    const std::wstring folder = freshFolder(L"quillmere-huge");
    const std::wstring path = folder + L"\\prog.ini";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // Sparse on NTFS; Wine's files are sparse on Linux anyway.
    DWORD ignored = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER size {};
    size.QuadPart = 20ll << 30;
    CHECK(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    std::string bytes;
    CHECK(readWholeFile(toUtf8(path), bytes) == ReadStatus::TooLarge);
    CHECK(bytes.empty());
    IniFile ini(toUtf8(path));
    CHECK(!ini.readable());
    CHECK_EQUAL(ini.readInteger("START", "CountStart", 3), 3);
    CHECK_THROWS_TEXT(ini.writeInteger("START", "CountStart", 1), IniWriteError, "Unable to write to " + toUtf8(path));
    WIN32_FILE_ATTRIBUTE_DATA data {};
    CHECK(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    CHECK_EQUAL((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow, std::uint64_t(20) << 30);
    removeFolder(folder);
}

// A file that another program holds open without sharing for a moment is
// read once it lets go; one held for long reads as unreadable, not empty.
TEST_CASE(aFileHeldWithoutSharingIsWaitedForThenUnreadable)
{
    const std::wstring folder = freshFolder(L"quillmere-locked");
    const std::wstring path = folder + L"\\prog.ini";
    putFile(path, "[START]\r\nCountStart=41\r\n");
    {
        const LockedFor lock(path, 300);
        CHECK_EQUAL(IniFile(toUtf8(path)).readInteger("START", "CountStart", 0), 41);
    }
    {
        const LockedFor lock(path, 3000);
        IniFile ini(toUtf8(path));
        CHECK(!ini.readable());
        CHECK_THROWS_TEXT(
            ini.writeInteger("START", "CountStart", 1), IniWriteError, "Unable to write to " + toUtf8(path));
    }
    CHECK_EQUAL(fileText(path), std::string("[START]\r\nCountStart=41\r\n"));
    removeFolder(folder);
}

namespace {

// How the system calls fail in one case of the replacement.
struct ReplaceFault {
    const char *name;
    DWORD error; // what ReplaceFileW gives
    int failures; // how many of its calls fail before the real one runs; negative: all
    bool movesOldAway; // a failure leaves the old file under the backup name
    int moveFailures; // how many moves of the temporary fail; negative: all
    int backupMoveFailures; // how many moves of the backup fail; negative: all
    bool copyFails; // copies of the backup fail too
    const char *left; // what is then under the target's name; null: nothing
    const char *calls; // the calls made, in order, a repeated one counted
};

ReplaceFault fault;
std::wstring faultTemporary;
// The calls made so far, in order: "replace", "move new", "move old",
// "rename over" (a move that replaces a file) and "copy old".
std::vector<std::string> callsMade;

// The calls made as one line: "replace x20, move new".
std::string callsLine()
{
    std::string line;
    for (std::size_t i = 0; i < callsMade.size();) {
        std::size_t n = 1;
        while (i + n < callsMade.size() && callsMade[i + n] == callsMade[i])
            ++n;
        line += (line.empty() ? "" : ", ") + callsMade[i] + (n > 1 ? " x" + std::to_string(n) : "");
        i += n;
    }
    return line;
}

// Counts one of the failures left: true while there is one.
bool failsAgain(int &left)
{
    if (left == 0)
        return false;
    left -= left > 0 ? 1 : 0;
    SetLastError(ERROR_SHARING_VIOLATION);
    return true;
}

BOOL WINAPI faultyReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID)
{
    callsMade.emplace_back("replace");
    if (fault.failures == 0)
        return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
    fault.failures -= fault.failures > 0 ? 1 : 0;
    if (fault.movesOldAway)
        MoveFileExW(replaced, backup, 0);
    SetLastError(fault.error);
    return FALSE;
}

BOOL WINAPI faultyMove(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    const bool fromTemporary = from == faultTemporary;
    callsMade.emplace_back(flags & MOVEFILE_REPLACE_EXISTING ? "rename over" : fromTemporary ? "move new" : "move old");
    if (failsAgain(fromTemporary ? fault.moveFailures : fault.backupMoveFailures))
        return FALSE;
    return MoveFileExW(from, to, flags);
}

BOOL WINAPI faultyCopy(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    callsMade.emplace_back("copy old");
    if (fault.copyFails) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return CopyFileW(from, to, failIfExists);
}

} // namespace

// Each documented way in which ReplaceFileW fails, with the moves after it
// failing too: a complete prog.ini stays under its name, byte for byte the
// old or the new, and the backup goes. The moves after the old file was
// moved away are tried again as the replacement is, and the old file is
// copied back where it cannot be moved. A file held past the retries is
// never renamed over, which would drop its security: only a file system
// that cannot replace gets the rename.
//
// Only where nothing can be moved or copied at all do both copies stay,
// under their own names; then the old file's copy is the file: a fresh
// start reads it, and leaves it where it is; the next close puts it back
// before it writes, every line of it kept; and the cleanup never takes it.
TEST_CASE(aFailedReplacementLeavesACompleteFile)
{
    const std::string oldText = "[START]\r\nCountStart=41\r\n; the user's note\r\n[Quillmere]\r\nTop=300\r\n";
    const std::string newText = "[START]\r\nCountStart=42\r\n";
    constexpr DWORD Moved2 = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    const ReplaceFault faults[] = {
        { "cannot remove the old file, always", ERROR_UNABLE_TO_REMOVE_REPLACED, -1, false, -1, 0, false, "old",
            "replace x20" },
        { "cannot remove the old file, then can", ERROR_UNABLE_TO_REMOVE_REPLACED, 2, false, 0, 0, false, "new",
            "replace x3" },
        { "cannot move the new file, nor the move after it", ERROR_UNABLE_TO_MOVE_REPLACEMENT, -1, false, -1, 0, false,
            "old", "replace x20" },
        { "old file moved away, new one not", Moved2, 1, true, 0, 0, false, "new", "replace, move new" },
        { "old file moved away, new one moved on the fourth try", Moved2, 1, true, 3, 0, false, "new",
            "replace, move new x4" },
        { "old file moved away, new one cannot be moved", Moved2, 1, true, -1, 0, false, "old",
            "replace, move new x20, move old" },
        { "old file moved away, put back on the third try", Moved2, 1, true, -1, 2, false, "old",
            "replace, move new x20, move old x3" },
        { "old file moved away, no move at all, copied back", Moved2, 1, true, -1, -1, false, "old",
            "replace, move new x20, move old x20, copy old" },
        { "old file moved away, nothing can be moved or copied", Moved2, 1, true, -1, -1, true, nullptr,
            "replace, move new x20, move old x20, copy old" },
        { "a sharing violation that ends", ERROR_SHARING_VIOLATION, 3, false, 0, 0, false, "new", "replace x4" },
        { "a sharing violation that outlasts the retries, the rename at hand", ERROR_SHARING_VIOLATION, -1, false, 0, 0,
            false, "old", "replace x20" },
        { "a file system that cannot replace", ERROR_INVALID_PARAMETER, -1, false, 0, 0, false, "new",
            "replace, rename over" },
    };
    const std::wstring folder = freshFolder(L"quillmere-replace-faults");
    const std::wstring target = folder + L"\\prog.ini";
    const std::wstring backup = folder + L"\\prog.ini.quillmere-00000000000000bb.bak";
    faultTemporary = folder + L"\\prog.ini.quillmere-00000000000000aa.tmp";
    for (const ReplaceFault &row : faults) {
        std::printf("  %s\n", row.name);
        putFile(target, oldText);
        putFile(faultTemporary, newText);
        fault = row;
        callsMade.clear();
        const bool replaced
            = replaceExisting(target, faultTemporary, backup, { &faultyReplace, &faultyMove, &faultyCopy });
        CHECK_EQUAL(callsLine(), std::string(row.calls));
        CHECK_EQUAL(replaced, row.left && std::string(row.left) == "new");
        if (row.left) {
            CHECK_EQUAL(fileText(target), std::string(row.left) == "new" ? newText : oldText);
            CHECK(!fileExists(toUtf8(backup)));
            DeleteFileW(faultTemporary.c_str());
            continue;
        }
        CHECK(!fileExists(toUtf8(target)));
        CHECK_EQUAL(fileText(backup), oldText);
        CHECK_EQUAL(fileText(faultTemporary), newText);
        DeleteFileW(faultTemporary.c_str());
        // The copy is old: the cleanup would take it, were a file there.
        setAge(backup, 2ll * 3600 * 10'000'000);

        // A fresh start reads the old file's copy, and only reads.
        {
            IniFile start(toUtf8(target));
            CHECK(start.readable());
            CHECK_EQUAL(start.readInteger("START", "CountStart", 0), 41);
            CHECK_EQUAL(start.readInteger("Quillmere", "Top", 0), 300);
        }
        CHECK(!fileExists(toUtf8(target)));
        removeStaleTemporaries(toUtf8(target));
        CHECK_EQUAL(fileText(backup), oldText);

        // The next close counts on from it, puts it back and writes it with
        // every other line kept.
        IniFile close(toUtf8(target));
        CHECK(close.readable());
        close.writeInteger("START", "CountStart", close.readInteger("START", "CountStart", 0) + 1);
        close.close();
        CHECK_EQUAL(fileText(target), "[START]\r\nCountStart=42\r\n; the user's note\r\n[Quillmere]\r\nTop=300\r\n");
        CHECK(!fileExists(toUtf8(backup)));
    }
    // Where nothing stands under the file's name, the cleanup leaves the
    // copies alone, however old.
    CHECK(DeleteFileW(target.c_str()));
    putFile(backup, "old");
    setAge(backup, 2ll * 3600 * 10'000'000);
    removeStaleTemporaries(toUtf8(target));
    CHECK_EQUAL(fileText(backup), std::string("old"));
    removeFolder(folder);
}

// A hidden, system prog.ini stays hidden and system after a write.
TEST_CASE(longPathsTakeTheExtendedForm)
{
    const std::wstring step(50, L'd'); // 50 letters a step
    std::wstring deep; // 255 characters: five steps with their separators
    for (int i = 0; i < 5; ++i)
        deep += L"\\" + step;
    deep += L"\\p";
    struct Row {
        std::wstring path, expected;
    };
    const std::wstring at259 = L"C:" + deep.substr(0, 257);
    const Row rows[] = {
        { L"C:\\Quillmere\\prog.ini", L"C:\\Quillmere\\prog.ini" }, // short: as it is
        { L"C:" + deep.substr(0, LongPathFrom - 3), L"C:" + deep.substr(0, LongPathFrom - 3) }, // one below
        { at259 + L"x", L"\\\\?\\" + at259 + L"x" }, // exactly 260
        { L"c:/" + step + L"/./" + step + L"//x/../" + step + L"\\" + deep + L"\\prog.ini", // cleaned
            L"\\\\?\\c:\\" + step + L"\\" + step + L"\\" + step + deep + L"\\prog.ini" },
        { L"C:\\..\\.." + deep + L"\\prog.ini", L"\\\\?\\C:" + deep + L"\\prog.ini" }, // not above the drive
        { L"\\\\server\\share" + deep + L"\\prog.ini", L"\\\\?\\UNC\\server\\share" + deep + L"\\prog.ini" },
        { L"\\\\server\\share\\..\\..\\.." + deep, L"\\\\?\\UNC\\server\\share" + deep }, // the share stays
        { step + deep + L"\\prog.ini", step + deep + L"\\prog.ini" }, // relative
        { L"C:" + step + deep, L"C:" + step + deep }, // relative to drive C's folder
        { deep + L"\\prog.ini", deep + L"\\prog.ini" }, // relative to the drive
        { L"\\\\?\\C:" + deep + L"\\.\\x", L"\\\\?\\C:" + deep + L"\\.\\x" }, // already extended
        { L"\\\\.\\C:" + deep, L"\\\\.\\C:" + deep }, // a device path
    };
    for (const Row &row : rows)
        CHECK_EQUAL(toUtf8(extendedLengthPath(row.path)), toUtf8(row.expected));
}

// prog.ini in a folder whose path is longer than MAX_PATH: read, written,
// replaced and cleaned up after like any other.
TEST_CASE(iniInAFolderDeeperThanMaxPath)
{
    const std::wstring top = freshFolder(L"quillmere-deep");
    std::wstring folder = top;
    while (folder.size() < 300) {
        folder += L"\\Очень длинное имя папки для проверки";
        CHECK(CreateDirectoryW(extendedLengthPath(folder).c_str(), nullptr));
    }
    const std::string path = toUtf8(folder) + "\\prog.ini";
    CHECK(path.size() > 300);
    {
        IniFile ini(path);
        ini.writeInteger("START", "CountStart", 41);
        ini.writeInteger("START", "CountStart", 42);
    }
    CHECK_EQUAL(IniFile(path).readInteger("START", "CountStart", 0), 42);
    std::string bytes;
    CHECK(readWholeFile(path, bytes) == ReadStatus::Ok);
    CHECK_EQUAL(bytes, std::string("[START]\r\nCountStart=42\r\n"));
    // An old temporary of ours beside it is cleaned away.
    const std::wstring stale = folder + L"\\prog.ini.quillmere-0123456789abcdef.tmp";
    putFile(extendedLengthPath(stale), "old");
    setAge(extendedLengthPath(stale), 2ull * 3600 * 10'000'000);
    removeStaleTemporaries(path);
    CHECK(GetFileAttributesW(extendedLengthPath(stale).c_str()) == INVALID_FILE_ATTRIBUTES);
    DeleteFileW(extendedLengthPath(toWide(path)).c_str());
    while (folder.size() > top.size()) {
        RemoveDirectoryW(extendedLengthPath(folder).c_str());
        folder.resize(folder.find_last_of(L'\\'));
    }
    RemoveDirectoryW(top.c_str());
}

TEST_CASE(aReplacedFileKeepsItsAttributes)
{
    const std::wstring folder = freshFolder(L"quillmere-hidden");
    const std::wstring path = folder + L"\\prog.ini";
    putFile(path, "[START]\r\nCountStart=1\r\n");
    CHECK(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    IniFile ini(toUtf8(path));
    ini.writeInteger("START", "CountStart", 2);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    CHECK(attributes != INVALID_FILE_ATTRIBUTES);
    CHECK_EQUAL(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
        DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    CHECK_EQUAL(fileText(path), std::string("[START]\r\nCountStart=2\r\n"));
    removeFolder(folder);
}

TEST_CASE(ntKeyGivesProductVersionAndBuild)
{
    Win32SystemFacts facts;
    CHECK_EQUAL(facts.family(), SystemFacts::NtFamily);
    const auto key = facts.openKey(NtKey);
    CHECK(key != nullptr);
    CHECK(key->readString("ProductName").find("Windows") != std::string::npos);
    CHECK(!key->readString("CurrentVersion").empty());
    const std::string build = key->readString("CurrentBuildNumber");
    CHECK(!build.empty());
    CHECK(build.find_first_not_of("0123456789") == std::string::npos);
}

TEST_CASE(registryValuesByType)
{
    Win32SystemFacts facts;
    const auto key = facts.openKey(TestKey);
    CHECK(key != nullptr);
    CHECK_EQUAL(key->readString("Text"), std::string("Quillmere тест"));
    CHECK_EQUAL(key->readString("Expandable"), std::string("%SystemRoot%\\quillmere")); // never expanded
    CHECK_EQUAL(key->readString("Missing"), std::string());
    CHECK_THROWS_TEXT(key->readString("Number"), FactsError, "Invalid data type for 'Number'");
    CHECK_THROWS_TEXT(key->readString("Bytes"), FactsError, "Invalid data type for 'Bytes'");
    CHECK(facts.openKey("SOFTWARE\\Quillmere\\NoSuchKey") == nullptr);
    // Opening never creates the key.
    CHECK(facts.openKey("SOFTWARE\\Quillmere\\NoSuchKey") == nullptr);
}

TEST_CASE(diskSpaceByDriveNumber)
{
    Win32DiskSpace disks;
    const std::int64_t total = disks.totalBytes(3); // C:
    const std::int64_t free = disks.freeBytesForUser(3);
    CHECK(total > 0);
    CHECK(free >= 0 && free <= total);
    for (int missing : { 20, 0, 27 }) { // T:, and numbers that name no drive
        CHECK_EQUAL(disks.totalBytes(missing), std::int64_t(-1));
        CHECK_EQUAL(disks.freeBytesForUser(missing), std::int64_t(-1));
    }
}

TEST_CASE(memoryTotalAndLoad)
{
    const MemoryStatus status = Win32MemoryInfo().status();
    CHECK(status.totalBytes > 256ULL * 1024 * 1024);
    CHECK(status.loadPercent <= 100);
}

TEST_CASE(formatsGiveADateAndATime)
{
    // 2026-12-15 12:34:56 UTC; the test runs with TZ=UTC and en-US formats.
    const TimePoint moment = fromTimeT(1797338096);
    Win32DateTimeFormat formats;
    CHECK_EQUAL(formats.shortDate(moment), std::string("12/15/2026"));
    CHECK_EQUAL(formats.longTime(moment), std::string("12:34:56 PM"));
    CHECK_EQUAL(Win32NumberFormat().thousandsSeparator(), std::string(","));
}

TEST_CASE(toolsComeFromTheSystemFoldersOnly)
{
    const std::wstring folder = freshFolder(L"quillmere-planted");
    const std::wstring planted = folder + L"\\notepad.exe";
    const HANDLE file = CreateFileW(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    CHECK(SetCurrentDirectoryW(folder.c_str()));

    const std::string notepad = Win32ProgramStarter::toolPath(Tool::TextEditor);
    const std::string cmd = Win32ProgramStarter::toolPath(Tool::CommandPrompt);
    SetCurrentDirectoryW(previous);
    DeleteFileW(planted.c_str());
    RemoveDirectoryW(folder.c_str());

    CHECK_EQUAL(folded(notepad), folded(systemFolder() + "\\notepad.exe"));
    CHECK_EQUAL(folded(cmd), folded(systemFolder() + "\\cmd.exe"));
    CHECK(folded(Win32ProgramStarter::toolPath(Tool::RegistryEditor)).ends_with("\\regedit.exe"));
}

TEST_CASE(cdDeviceWithoutADriveRefusesCommands)
{
    MciAudioDevice device;
    const CdState state = device.open();
    CHECK(state == CdState::NoDrive || state == CdState::NoDisc);
    const int code = device.execute(CdCommand::Play);
    CHECK(code != 0);
    CHECK(!device.errorText(code).empty());
    CHECK(device.status() == state);
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == ChildFlag) {
        try {
            iniBesideExecutable();
            return executableFolder().find("Проверка Квиллмер") != std::string::npos ? 0 : 1;
        } catch (const check::Failure &f) {
            std::printf("%s\n", f.message.c_str());
            return 1;
        }
    }
    return check::runAll(argc, argv);
}
