// The system information services on Linux: /proc/meminfo, statvfs on the
// mounted local disks, facts from os-release, uname, the machine id and the
// password database, and the LC_NUMERIC locale's thousands separator.
#pragma once

#include "platform/SystemInfo.h"

#include <chrono>
#include <locale.h>
#include <string>
#include <vector>

namespace platform {

class ProcMemoryInfo final : public MemoryInfo {
public:
    explicit ProcMemoryInfo(std::string meminfoPath = "/proc/meminfo") : m_path(std::move(meminfoPath)) {}
    MemoryStatus status() override;

private:
    std::string m_path;
};

// C is the root filesystem; D and E are the next distinct local disks in
// the mount table (see driveMountPoints). The table is read again when the
// last reading is more than half a second old, so the six queries of one
// refresh read it once, and a disk mounted meanwhile shows at the next.
class StatvfsDiskSpace final : public DiskSpace {
public:
    explicit StatvfsDiskSpace(std::string mountsPath = "/proc/self/mounts") : m_mountsPath(std::move(mountsPath)) {}
    std::int64_t totalBytes(int drive) override;
    std::int64_t freeBytesForUser(int drive) override;

private:
    std::string mountPoint(int drive);
    std::string m_mountsPath;
    std::vector<std::string> m_drives;
    std::chrono::steady_clock::time_point m_readAt;
};

// Serves both designed registry keys from the system's own sources; a source
// that is missing gives an empty value, never an error.
class PosixSystemFacts final : public SystemFacts {
public:
    // `rootFolder` is prefixed to the system's files (tests use a folder of
    // their own).
    explicit PosixSystemFacts(std::string rootFolder = "") : m_root(std::move(rootFolder)) {}
    int family() override { return NtFamily; }
    std::unique_ptr<FactsKey> openKey(const std::string &path) override;

private:
    std::string m_root;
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
