/*
 * Asks Windows for memory, disk space, the system family and registry values, afresh on each call
 * and with nothing cached. Both disk methods go through diskFigures, which first turns the drive
 * number into a root folder. openKey hands its caller a RegistryKey that owns the handle and reads
 * text from it. A failed memory, disk or key request gives zeros, -1 or null, while readString
 * throws FactsError.
 */
#include "SystemInfoWin32.h"

#include "settings/WideTextWin32.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

class RegistryKey final : public FactsKey {
public:
    explicit RegistryKey(HKEY key)
        : m_key(key)
    {
    }
    ~RegistryKey() override { RegCloseKey(m_key); }
    // A copy would close the same handle a second time.
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    std::string readString(const std::string &name) override
    {
        const std::wstring wideName = toWide(name);
        DWORD type = 0, size = 0;
        // This call, with no buffer, only asks for the size; the second one fetches the data. A
        // value that grows in between no longer fits and ends in FactsError.
        LONG result = RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, nullptr, &size);
        if (result == ERROR_FILE_NOT_FOUND)
            return {};
        if (result != ERROR_SUCCESS)
            throw FactsError("Failed to get data for '" + name + "'");
        if (size == 0)
            return {};
        std::vector<BYTE> data(size + sizeof(wchar_t));
        result = RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, data.data(), &size);
        if (result != ERROR_SUCCESS)
            throw FactsError("Failed to get data for '" + name + "'");
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw FactsError("Invalid data type for '" + name + "'");
        const auto *text = reinterpret_cast<const wchar_t *>(data.data());
        std::size_t length = 0;
        // Registry text need not end in a zero, so the byte count bounds the search: 8 bytes allow
        // at most 4 characters.
        while (length < size / sizeof(wchar_t) && text[length] != L'\0')
            ++length;
        return toUtf8({ text, length });
    }

private:
    HKEY m_key;
};

// The root folder of drive number `drive` (3 is C:).
std::wstring driveRoot(int drive)
{
    // Numbers 1 to 26 stand for A to Z: 3 gives 'A' + 3 - 1, which is C.
    if (drive < 1 || drive > 26)
        return {};
    return { static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\' };
}

struct DiskFigures {
    std::int64_t total = -1;
    std::int64_t freeForUser = -1;
};

DiskFigures diskFigures(int drive)
{
    const std::wstring root = driveRoot(drive);
    if (root.empty())
        return {};
    // An empty floppy or card reader would otherwise put up the system's
    // "insert a disk" box.
    DWORD oldMode = 0;
    // The mode belongs to the thread, so the old one is put back right after the query, before its
    // result is checked.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    ULARGE_INTEGER freeForUser {}, total {}, totalFree {};
    const BOOL ok = GetDiskFreeSpaceExW(root.c_str(), &freeForUser, &total, &totalFree);
    SetThreadErrorMode(oldMode, nullptr);
    if (!ok)
        return {};
    return { static_cast<std::int64_t>(total.QuadPart), static_cast<std::int64_t>(freeForUser.QuadPart) };
}

} // namespace

MemoryStatus Win32MemoryInfo::status()
{
    MEMORYSTATUSEX memory {};
    // Windows rejects the structure unless its size is filled in before the call.
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory))
        return {};
    return { static_cast<std::uint32_t>(memory.dwMemoryLoad), memory.ullTotalPhys };
}

std::int64_t Win32DiskSpace::totalBytes(int drive)
{
    return diskFigures(drive).total;
}

std::int64_t Win32DiskSpace::freeBytesForUser(int drive)
{
    return diskFigures(drive).freeForUser;
}

int Win32SystemFacts::family()
{
    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed version query counts as the NT family.
    if (GetVersionExW(&version) && version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return Windows95Family;
    return NtFamily;
}

std::unique_ptr<FactsKey> Win32SystemFacts::openKey(const std::string &path)
{
    const std::wstring widePath = toWide(path);
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, widePath.c_str(), 0, KEY_ALL_ACCESS, &key);
    // A standard account may not open the key for writing; the values are
    // only read, so read access does as well.
    if (result == ERROR_ACCESS_DENIED)
        result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, widePath.c_str(), 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<RegistryKey>(key);
}

} // namespace platform
