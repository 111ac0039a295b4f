/*
 * Reports total memory and the share in use from the meminfo text. The constructor keeps a
 * descriptor when the file is on procfs, and each status() rereads it from offset 0; any other
 * file is read by path each time. Unreadable or unparsable text gives a default MemoryStatus.
 */
#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform {
namespace {

// The whole text of a /proc file from its start, on a descriptor kept open.
bool readFromStart(int fd, std::string &text)
{
    text.clear();
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

} // namespace

ProcMemoryInfo::ProcMemoryInfo(std::string meminfoPath)
    : m_path(std::move(meminfoPath))
{
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct statfs fs { };
    // procfs makes its text afresh when read from the start, so one descriptor serves every
    // reading.
    if (fd >= 0 && ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
        m_proc = fd;
    else if (fd >= 0)
        ::close(fd);
}

ProcMemoryInfo::~ProcMemoryInfo()
{
    if (m_proc >= 0)
        ::close(m_proc);
}

MemoryStatus ProcMemoryInfo::status()
{
    std::string text;
    const bool read = m_proc >= 0 ? readFromStart(m_proc, text) : readWholeFile(m_path, text) == ReadStatus::Ok;
    if (!read)
        return {};
    const auto info = parseMemInfo(text);
    if (!info || info->totalBytes == 0)
        return {};
    const std::uint64_t used = info->totalBytes - info->availableBytes;
    // Half the total is added to round: 5000 used of 8000 is (500000 + 4000) / 8000 = 63, for 62.5
    // percent.
    const auto load = static_cast<std::uint32_t>((used * 100 + info->totalBytes / 2) / info->totalBytes);
    return { load, info->totalBytes };
}

} // namespace platform
