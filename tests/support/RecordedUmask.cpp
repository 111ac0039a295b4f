// A stand-in for umask() that the tests link before the C library, so that
// it takes its place in the whole process: each call is counted and then
// made as usual.
#include "RecordedUmask.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

std::atomic<int> calls { 0 };

} // namespace

int umaskCalls()
{
    return calls.load();
}

void forgetUmaskCalls()
{
    calls.store(0);
}

extern "C" mode_t umask(mode_t mask)
{
    static void *real = ::dlsym(RTLD_NEXT, "umask");
    ++calls;
    return reinterpret_cast<mode_t (*)(mode_t)>(real)(mask);
}
