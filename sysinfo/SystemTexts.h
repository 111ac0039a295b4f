// Parsing the Linux text files behind the system facts. Pure functions,
// tolerant of any bytes: what cannot be read is left out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// os-release: KEY=value lines, values optionally in single or double quotes
// (double-quoted values may escape $, ", \ and ` with a backslash).
std::map<std::string, std::string> parseOsRelease(std::string_view text);

struct MemInfo {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

// /proc/meminfo: MemTotal and MemAvailable (in kB there); nothing when
// MemTotal is missing.
std::optional<MemInfo> parseMemInfo(std::string_view text);

struct Mount {
    std::string device;
    std::string mountPoint;
    std::string type;
};

// /proc/self/mounts (fstab format): device, mount point and type of each
// line, with the octal escapes (\040 for a blank) decoded.
std::vector<Mount> parseMountTable(std::string_view text);

// The mount points standing in for drives C, D and E: the root filesystem,
// then the next distinct local disk filesystems (a device under /dev that is
// not a loop device), one per device and one per folder, in mount-table
// order. Missing drives
// are empty texts.
std::vector<std::string> driveMountPoints(const std::vector<Mount> &mounts);

} // namespace platform
