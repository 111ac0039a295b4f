// A stand-in for open() and openat() that the tests link before the C
// library, so that it takes their place in the whole process (Qt and the
// program's own code included). Opens of a file of one name fail with
// EACCES for the first N tries, or always, as another program holding the
// file or a permission the user lacks would make them fail; every open of
// that name is counted. Other files open as usual.
#include "FailingOpen.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>

namespace {

std::mutex lock;
std::string failedName;
int failuresLeft = 0; // negative: every open fails
int opens = 0;
bool paused = false;

// Whether an open of `path` fails now; counts it when it names the file.
bool failsNow(const char *path)
{
    if (!path)
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    if (failedName.empty() || paused)
        return false;
    const char *slash = std::strrchr(path, '/');
    if (failedName != (slash ? slash + 1 : path))
        return false;
    ++opens;
    if (failuresLeft == 0)
        return false;
    if (failuresLeft > 0)
        --failuresLeft;
    return true;
}

bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <typename Function> Function *next(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void failOpens(const char *name, int count)
{
    const std::lock_guard<std::mutex> guard(lock);
    failedName = name ? name : "";
    failuresLeft = count;
    opens = 0;
}

void pauseFailures(bool pause)
{
    const std::lock_guard<std::mutex> guard(lock);
    paused = pause;
}

int opensCounted()
{
    const std::lock_guard<std::mutex> guard(lock);
    return opens;
}

extern "C" {

#define QUILLMERE_OPEN(name)                                                                                           \
    int name(const char *path, int flags, ...)                                                                         \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (takesMode(flags)) {                                                                                        \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = static_cast<mode_t>(va_arg(args, int));                                                             \
            va_end(args);                                                                                              \
        }                                                                                                              \
        if (failsNow(path)) {                                                                                          \
            errno = EACCES;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        static auto *real = next<int(const char *, int, ...)>(#name);                                                  \
        return real(path, flags, mode);                                                                                \
    }

#define QUILLMERE_OPENAT(name)                                                                                         \
    int name(int folder, const char *path, int flags, ...)                                                             \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (takesMode(flags)) {                                                                                        \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = static_cast<mode_t>(va_arg(args, int));                                                             \
            va_end(args);                                                                                              \
        }                                                                                                              \
        if (failsNow(path)) {                                                                                          \
            errno = EACCES;                                                                                            \
            return -1;                                                                                                 \
        }                                                                                                              \
        static auto *real = next<int(int, const char *, int, ...)>(#name);                                             \
        return real(folder, path, flags, mode);                                                                        \
    }

QUILLMERE_OPEN(open)
QUILLMERE_OPEN(open64)
QUILLMERE_OPENAT(openat)
QUILLMERE_OPENAT(openat64)

} // extern "C"
