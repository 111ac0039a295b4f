/*
 * Finds the program's own folder through /proc/self/exe and joins file names to it.
 */
#include "platform/ExecutablePath.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    // readlink() writes no terminating zero, so the length bounds the text.
    const std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.find_last_of('/');
    // /usr/bin/app gives /usr/bin, /app gives /.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string besideExecutable(const std::string &folder, const std::string &fileName)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + fileName;
    return folder + "/" + fileName;
}

} // namespace platform
