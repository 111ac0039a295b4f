// A stand-in for open() and openat() that the tests link before the C
// library, so that it takes their place in the whole process (Qt and the
// program's own code included). Opens of a file of one name fail with
// EACCES for the first N tries, or always, as another program holding the
// file or a permission the user lacks would make them fail; every open of
// that name is counted. Opens that create a file may fail alike, as in a
// folder that takes no new files. Other files open as usual.
#include "FailingOpen.h"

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
bool creates = true;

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

bool createRefused(int flags)
{
    const bool creating = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) || (flags & O_TMPFILE) == O_TMPFILE;
    const std::lock_guard<std::mutex> guard(lock);
    return creating && !creates;
}

// The open itself: fails it when it names the file, else hands it to the
// C library's `real` call, with the folder first for the openat() kind.
template <typename... Folder> int openOrFail(void *real, const char *path, int flags, mode_t mode, Folder... folder)
{
    if (failsNow(path) || createRefused(flags)) {
        errno = EACCES;
        return -1;
    }
    return reinterpret_cast<int (*)(Folder..., const char *, int, ...)>(real)(folder..., path, flags, mode);
}

} // namespace

void failOpens(const char *name, int count)
{
    const std::lock_guard<std::mutex> guard(lock);
    failedName = name ? name : "";
    failuresLeft = count;
    opens = 0;
}

void failCreates(bool failing)
{
    const std::lock_guard<std::mutex> guard(lock);
    creates = !failing;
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

// The mode that follows the flags of an open that may create a file.
#define QUILLMERE_MODE(flags)                                                                                          \
    mode_t mode = 0;                                                                                                   \
    if (takesMode(flags)) {                                                                                            \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        mode = static_cast<mode_t>(va_arg(args, int));                                                                 \
        va_end(args);                                                                                                  \
    }

int open(const char *path, int flags, ...)
{
    QUILLMERE_MODE(flags)
    static void *real = ::dlsym(RTLD_NEXT, "open");
    return openOrFail(real, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    QUILLMERE_MODE(flags)
    static void *real = ::dlsym(RTLD_NEXT, "open64");
    return openOrFail(real, path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    QUILLMERE_MODE(flags)
    static void *real = ::dlsym(RTLD_NEXT, "openat");
    return openOrFail(real, path, flags, mode, folder);
}

int openat64(int folder, const char *path, int flags, ...)
{
    QUILLMERE_MODE(flags)
    static void *real = ::dlsym(RTLD_NEXT, "openat64");
    return openOrFail(real, path, flags, mode, folder);
}

} // extern "C"
