#include "ExecutablePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/auxv.h>
#include <unistd.h>

namespace platform {
namespace {

// The folder of an absolute path to a file, or nothing.
std::string folderOf(const std::string &file)
{
    if (file.empty() || file.front() != '/')
        return {};
    const auto slash = file.find_last_of('/');
    return slash == 0 ? "/" : file.substr(0, slash);
}

// What the link names, however long, or nothing.
std::string linkTarget(const char *link)
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
        if (n <= 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        if (buffer.size() >= 1024 * 1024)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string executableFolderFrom(const char *selfLink, const char *startedAs)
{
    // The kernel's own link to the running file, where /proc is mounted.
    if (std::string folder = folderOf(linkTarget(selfLink)); !folder.empty())
        return folder;
    // Else the path the program was started by, made absolute against the
    // folder it was started in (nothing has changed that folder yet).
    if (startedAs && *startedAs) {
        if (char *real = ::realpath(startedAs, nullptr)) {
            const std::string exe(real);
            std::free(real);
            return folderOf(exe);
        }
    }
    return {};
}

std::string executableFolder()
{
    return executableFolderFrom("/proc/self/exe", reinterpret_cast<const char *>(::getauxval(AT_EXECFN)));
}

std::string besideExecutable(const std::string &folder, const std::string &fileName)
{
    if (folder.empty())
        return fileName;
    if (folder.back() == '/')
        return folder + fileName;
    return folder + "/" + fileName;
}

} // namespace platform
