#include "KeyStateLed.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

LedKeyState::LedKeyState(const std::string &ledFolder)
{
    DIR *dir = ::opendir(ledFolder.c_str());
    if (!dir)
        return;
    const std::string suffix = "::numlock";
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            m_brightnessFiles.push_back(ledFolder + "/" + name + "/brightness");
    }
    ::closedir(dir);
}

bool LedKeyState::numLockOn()
{
    // Any keyboard with its Num Lock LED lit counts; a file that cannot be
    // read counts as off, silently, since this is asked every second.
    for (const auto &file : m_brightnessFiles) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        char c = '0';
        const ssize_t n = ::read(fd, &c, 1);
        ::close(fd);
        if (n == 1 && c != '0')
            return true;
    }
    return false;
}

} // namespace platform
