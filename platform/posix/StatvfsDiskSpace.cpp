#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

#include <sys/statvfs.h>

namespace platform {
namespace {

constexpr int DriveC = 3;

bool query(const std::string &mountPoint, struct statvfs &out)
{
    return !mountPoint.empty() && ::statvfs(mountPoint.c_str(), &out) == 0;
}

} // namespace

std::string StatvfsDiskSpace::mountPoint(int drive)
{
    const int index = drive - DriveC;
    if (index < 0 || index > 2)
        return {};
    const auto now = std::chrono::steady_clock::now();
    if (m_drives.empty() || now - m_readAt > std::chrono::milliseconds(500)) {
        std::string text;
        readWholeFile(m_mountsPath, text); // an unreadable table leaves C alone
        m_drives = driveMountPoints(parseMountTable(text));
        m_readAt = now;
    }
    return m_drives[static_cast<std::size_t>(index)];
}

std::int64_t StatvfsDiskSpace::totalBytes(int drive)
{
    struct statvfs s {};
    if (!query(mountPoint(drive), s))
        return -1;
    return static_cast<std::int64_t>(s.f_blocks * s.f_frsize);
}

std::int64_t StatvfsDiskSpace::freeBytesForUser(int drive)
{
    struct statvfs s {};
    if (!query(mountPoint(drive), s))
        return -1;
    return static_cast<std::int64_t>(s.f_bavail * s.f_frsize);
}

} // namespace platform
