/*
 * Rebuilds PATH from the entries that begin with '/', in their order: "/usr/bin:.::/bin" becomes
 * "/usr/bin:/bin".
 */
#include "Launcher.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

void keepAbsoluteSearchPath()
{
    const char *path = std::getenv("PATH");
    if (!path)
        return;
    const std::string_view all(path);
    std::string kept;
    // `start` equals the size once when PATH ends in ':', for the empty last entry; the next step
    // goes past it and ends the loop.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view entry = all.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/') {
            if (!kept.empty())
                kept += ':';
            kept += entry;
        }
        start = end + 1;
    }
    if (kept != all)
        ::setenv("PATH", kept.c_str(), 1);
}

} // namespace platform
