/*
 * Reads whole files and replaces them, normally so that a reader finds either the old contents or
 * the new. The replacement is written to a temporary file beside the target, flushed, and renamed
 * over it; a folder that refuses new files gets an overwrite in place instead. A caller that needs
 * the rename itself to survive a power cut calls flushFolderOf() afterwards.
 */
#include "platform/FileStore.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Gives the descriptor up before closing, so the destructor cannot close it twice, and reports
    // a late write error the destructor would drop.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t modeForNewFile()
{
    // The mask can only be read by setting it, so it is put back at once; 022 gives 0666 & ~022 =
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Overwrites an existing file in place: the fallback for a folder that takes
// no new files. Not atomic, but it is all such a folder allows.
bool overwriteInPlace(const std::string &path, std::string_view bytes)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    return writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close();
}

} // namespace

ReadStatus readWholeFile(const std::string &path, std::string &bytes)
{
    bytes.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // ENOTDIR means a parent in the path is no folder, so the file cannot exist either.
    if (fd.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (n == 0)
            return ReadStatus::Ok;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool replaceFileContents(const std::string &path, std::string_view bytes)
{
    std::string temporary = path + ".XXXXXX";
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return overwriteInPlace(path, bytes);
        return false;
    }

    struct stat old { };
    // mkostemp() creates the file with mode 0600, so the target's own mode, or a new file's, must
    // be set.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeForNewFile();
    // The data must be on disk before the rename, or a crash could leave the target name on an
    // empty file.
    const bool written
        = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void flushFolderOf(const std::string &path)
{
    Fd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

} // namespace platform
