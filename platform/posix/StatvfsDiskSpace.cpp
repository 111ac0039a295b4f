/*
 * Gives the size and free space of drives by number, each one mapped to a mount point. A query
 * goes through mountPoint(), which reads the mount table again only when tableChanged() says so,
 * then through statvfs(). An unknown drive, an empty mount point or a failed statvfs() gives -1.
 */
#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int DriveC = 3;

bool query(const std::string &mountPoint, struct statvfs &out)
{
    return !mountPoint.empty() && ::statvfs(mountPoint.c_str(), &out) == 0;
}

} // namespace

StatvfsDiskSpace::StatvfsDiskSpace(std::string mountsPath) : m_mountsPath(std::move(mountsPath))
{
    const int fd = ::open(m_mountsPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct statfs fs {};
    if (fd >= 0 && ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
        m_watch = fd;
    else if (fd >= 0)
        ::close(fd);
}

StatvfsDiskSpace::~StatvfsDiskSpace()
{
    if (m_watch >= 0)
        ::close(m_watch);
}

bool StatvfsDiskSpace::tableChanged()
{
    if (m_drives.empty())
        return true;
    // A mounts file outside procfs raises no such events, so its reading goes by age.
    if (m_watch < 0)
        return std::chrono::steady_clock::now() - m_readAt > std::chrono::milliseconds(500);
    // The kernel reports each change once, as a priority event.
    pollfd watch{m_watch, POLLPRI, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR));
}

std::string StatvfsDiskSpace::mountPoint(int drive)
{
    // Drives 3, 4 and 5 become 0, 1 and 2; driveMountPoints() must give an entry for each.
    const int index = drive - DriveC;
    if (index < 0 || index > 2)
        return {};
    if (tableChanged()) {
        std::string text;
        readWholeFile(m_mountsPath, text); // an unreadable table leaves C alone
        m_drives = driveMountPoints(parseMountTable(text));
        m_readAt = std::chrono::steady_clock::now();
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
    // f_bavail leaves out the blocks reserved for root, and f_frsize is the unit it is counted in.
    return static_cast<std::int64_t>(s.f_bavail * s.f_frsize);
}

} // namespace platform
