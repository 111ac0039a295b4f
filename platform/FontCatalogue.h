// The system's catalogue of installed fonts.
#pragma once

#include <thread>

namespace platform {

// Loads the system's font catalogue (on POSIX, fontconfig's configuration
// and cache files: the longest single step of a start-up) on a thread of its
// own from construction, so that the program's other start-up work goes on
// meanwhile instead of waiting for it at the first text measured. wait()
// returns once it is loaded. Call it before anything uses fonts: a toolkit
// that came to the catalogue while it is still loading would load a second
// copy of it beside this one. Where the system has no catalogue to load
// ahead, nothing is started.
class FontCatalogueLoad {
public:
    FontCatalogueLoad();

    // Also waited for when this object goes.
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::jthread m_thread;
};

} // namespace platform
