/*
 * Answers total and free bytes for a drive number by finding its mount point and asking statvfs.
 * Both queries go through figures, which calls mountPoint, which in turn parses the mount table
 * again only when tableChanged says so. The parsed mount points and each drive's last figures are
 * kept between calls.
 */
#include "SystemInfoPosix.h"

#include "ProcFilePosix.h"
#include "SystemTexts.h"
#include "settings/FileStore.h"

#include <poll.h>
#include <sys/statvfs.h>

namespace platform {
namespace {

constexpr int DriveC = 3;

// Figures and change checks this recent serve again: one refresh asks each
// drive twice, within microseconds.
constexpr auto Fresh = std::chrono::milliseconds(100);

} // namespace

StatvfsDiskSpace::StatvfsDiskSpace(std::string mountsPath)
    : m_mountsPath(std::move(mountsPath))
    , m_table(std::make_unique<ProcFile>(m_mountsPath))
{
}

StatvfsDiskSpace::~StatvfsDiskSpace() = default;

bool StatvfsDiskSpace::tableChanged()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_drives.empty())
        return true;
    // A table that is not held open cannot be polled, so its age decides instead.
    if (!m_table->isOpen())
        return now - m_readAt > std::chrono::milliseconds(500);
    if (now - m_checkedAt < Fresh)
        return false;
    m_checkedAt = now;
    // The kernel reports each change once, as a priority event.
    pollfd watch { m_table->descriptor(), POLLPRI, 0 };
    // The timeout of 0 makes this a look without waiting. As a change is reported once, the caller
    // must read the table after a true answer.
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR));
}

std::string StatvfsDiskSpace::mountPoint(int drive)
{
    // Drives 3, 4 and 5 become indexes 0, 1 and 2.
    const int index = drive - DriveC;
    if (index < 0 || index > 2)
        return {};
    if (tableChanged()) {
        std::string text;
        if (m_table->isOpen())
            m_table->read(text);
        else
            readWholeFile(m_mountsPath, text); // an unreadable table leaves C alone
        m_drives = driveMountPoints(parseMountTable(text));
        m_readAt = std::chrono::steady_clock::now();
    }
    return m_drives[static_cast<std::size_t>(index)];
}

const StatvfsDiskSpace::Figures &StatvfsDiskSpace::figures(int drive)
{
    static const Figures none;
    const int index = drive - DriveC;
    if (index < 0 || index > 2)
        return none;
    // Looked up before the stored figures are considered, so that a drive without a mount point
    // does not get its old ones.
    const std::string mount = mountPoint(drive);
    Figures &f = m_figures[index];
    const auto now = std::chrono::steady_clock::now();
    if (now - f.askedAt < Fresh && !mount.empty())
        return f;
    struct statvfs s = {};
    if (mount.empty() || ::statvfs(mount.c_str(), &s) != 0) {
        // The time of asking is not recorded here, so a failure is not held as a fresh answer.
        f = {};
        return f;
    }
    // statvfs counts both in units of f_frsize; f_bavail leaves out the blocks reserved for
    // privileged users.
    f = { static_cast<std::int64_t>(s.f_blocks * s.f_frsize), static_cast<std::int64_t>(s.f_bavail * s.f_frsize), now };
    return f;
}

std::int64_t StatvfsDiskSpace::totalBytes(int drive)
{
    return figures(drive).total;
}

std::int64_t StatvfsDiskSpace::freeBytesForUser(int drive)
{
    return figures(drive).freeForUser;
}

} // namespace platform
