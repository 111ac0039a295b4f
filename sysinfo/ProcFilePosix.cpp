/*
 * Keeps a descriptor open only for a file on the proc file system, and reads such a file whole on
 * request.
 */
#include "ProcFilePosix.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform {

ProcFile::ProcFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct statfs fs = {};
    if (fd >= 0 && ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
        m_fd = fd;
    else if (fd >= 0)
        ::close(fd);
}

ProcFile::~ProcFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcFile::read(std::string &text) const
{
    text.clear();
    char buffer[4096];
    for (off_t offset = 0;;) {
        // pread takes its own offset, so each call starts at 0 without a seek.
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // The text may already hold the part read before the error.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

} // namespace platform
