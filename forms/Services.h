// The operating-system services handed to the windows when the window set is
// made: the real backends in the program, fakes in the tests.
#pragma once

#include "cd/CdAudioDevice.h"
#include "clock/Clock.h"
#include "platform/KeyState.h"
#include "platform/Launcher.h"
#include "sysinfo/DateTimeFormat.h"
#include "sysinfo/SystemInfo.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct Services {
    const Clock &clock;
    const DateTimeFormat &formats;
    KeyState &keyState;
    ProgramStarter &programs;
    AddressOpener &addresses;
    MemoryInfo &memory;
    DiskSpace &disks;
    SystemFacts &facts;
    const NumberFormat &numbers;
    // The folder that holds prog.ini: the executable's own folder.
    std::string settingsFolder;
    // Makes the CD audio device; called once, on the player's worker thread.
    std::function<std::unique_ptr<CdAudioDevice>()> makeCdDevice;
};

} // namespace platform
