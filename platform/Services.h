// The operating-system services handed to the windows when the window set is
// made: the real backends in the program, fakes in the tests.
#pragma once

#include "CdAudioDevice.h"
#include "Clock.h"
#include "DateTimeFormat.h"
#include "KeyState.h"
#include "Launcher.h"
#include "SystemInfo.h"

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
