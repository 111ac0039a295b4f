// A stand-in for write() and pwrite() that the tests link before the C
// library, so that it takes their place in the whole process: writes to a
// file of one name stop as on a full disk (see FailingWrite.h). Other files
// are written as usual.
#include "FailingWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::mutex lock;
std::string limitedName;
std::deque<long long> budgetsLeft;

bool namesLimitedFile(int fd)
{
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const char *slash = std::strrchr(path, '/');
    return limitedName == (slash ? slash + 1 : path);
}

// How much of a write of `size` bytes to `fd` may be made: all of it,
// some, or none (-1: the write fails with ENOSPC).
long long allowed(int fd, std::size_t size)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (limitedName.empty() || budgetsLeft.empty() || !namesLimitedFile(fd))
        return static_cast<long long>(size);
    long long &budget = budgetsLeft.front();
    if (budget == 0) {
        budgetsLeft.pop_front();
        return -1;
    }
    const long long made = std::min(budget, static_cast<long long>(size));
    budget -= made;
    return made;
}

template <typename Call, typename... Offset>
ssize_t writeOrStop(const char *name, int fd, const void *bytes, std::size_t size, Offset... offset)
{
    static void *real = ::dlsym(RTLD_NEXT, name);
    const long long made = allowed(fd, size);
    if (made < 0) {
        errno = ENOSPC;
        return -1;
    }
    return reinterpret_cast<Call>(real)(fd, bytes, static_cast<std::size_t>(made), offset...);
}

} // namespace

void limitWrites(const char *name, std::initializer_list<long long> budgets)
{
    const std::lock_guard<std::mutex> guard(lock);
    limitedName = name ? name : "";
    budgetsLeft.assign(budgets.begin(), budgets.end());
}

extern "C" {

ssize_t write(int fd, const void *bytes, size_t size)
{
    return writeOrStop<ssize_t (*)(int, const void *, size_t)>("write", fd, bytes, size);
}

ssize_t pwrite(int fd, const void *bytes, size_t size, off_t offset)
{
    return writeOrStop<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite", fd, bytes, size, offset);
}

ssize_t pwrite64(int fd, const void *bytes, size_t size, off64_t offset)
{
    return writeOrStop<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64", fd, bytes, size, offset);
}

} // extern "C"
