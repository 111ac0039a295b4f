// The system information services on Linux: /proc/meminfo, statvfs on the
// mounted local disks, facts from os-release, uname, the machine id and the
// password database, and the LC_NUMERIC locale's thousands separator.
#pragma once

#include "SystemInfo.h"

#include <chrono>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ProcFile;

// /proc/meminfo stays open and is read again from its start at each status
// (the kernel writes it afresh for each read); any other file is opened for
// each reading.
class ProcMemoryInfo final : public MemoryInfo {
public:
    explicit ProcMemoryInfo(std::string meminfoPath = "/proc/meminfo");
    ~ProcMemoryInfo() override;
    ProcMemoryInfo(const ProcMemoryInfo &) = delete;
    ProcMemoryInfo &operator=(const ProcMemoryInfo &) = delete;

    MemoryStatus status() override;

private:
    std::string m_path;
    std::unique_ptr<ProcFile> m_proc;
};

// C is the root filesystem; D and E are the next distinct local disks in
// the mount table (see driveMountPoints). The kernel's table is read again
// only when it has changed (it signals a mount or unmount to poll() on an
// open descriptor), so a refresh every second costs three statvfs calls and
// a disk mounted meanwhile shows at the next refresh. Any other table file
// is read again when the last reading is more than half a second old. A
// drive's figures are asked once for the size and free space of a refresh.
class StatvfsDiskSpace final : public DiskSpace {
public:
    explicit StatvfsDiskSpace(std::string mountsPath = "/proc/self/mounts");
    ~StatvfsDiskSpace() override;
    StatvfsDiskSpace(const StatvfsDiskSpace &) = delete;
    StatvfsDiskSpace &operator=(const StatvfsDiskSpace &) = delete;

    std::int64_t totalBytes(int drive) override;
    std::int64_t freeBytesForUser(int drive) override;

private:
    struct Figures {
        std::int64_t total = -1;
        std::int64_t freeForUser = -1;
        std::chrono::steady_clock::time_point askedAt;
    };

    const Figures &figures(int drive);
    std::string mountPoint(int drive);
    bool tableChanged();

    std::string m_mountsPath;
    std::unique_ptr<ProcFile> m_table; // open on the kernel's table, for change notices
    std::vector<std::string> m_drives;
    std::chrono::steady_clock::time_point m_readAt;
    std::chrono::steady_clock::time_point m_checkedAt;
    Figures m_figures[3];
};

struct FactsFiles;

// Serves both designed registry keys from the system's own sources; a source
// that is missing gives an empty value, never an error. os-release and the
// machine id are read again only when their files have changed.
class PosixSystemFacts final : public SystemFacts {
public:
    // `rootFolder` is prefixed to the system's files (tests use a folder of
    // their own).
    explicit PosixSystemFacts(std::string rootFolder = "");
    int family() override { return NtFamily; }
    std::unique_ptr<FactsKey> openKey(const std::string &path) override;

private:
    std::string m_root;
    std::shared_ptr<FactsFiles> m_files;
};

class PosixNumberFormat final : public NumberFormat {
public:
    // `localeName` empty: the user's locale from the environment.
    explicit PosixNumberFormat(const std::string &localeName = "");
    std::string thousandsSeparator() const override { return m_separator; }

private:
    std::string m_separator;
};

} // namespace platform
