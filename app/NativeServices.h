// The real operating-system services of the system the program was built
// for, as plain C++; the build picks the backend.
#pragma once

#include "cd/AudioOutput.h"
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

class NativeServices {
public:
    virtual ~NativeServices() = default;
    virtual Clock &clock() = 0;
    virtual DateTimeFormat &formats() = 0;
    virtual KeyState &keyState() = 0;
    virtual MemoryInfo &memory() = 0;
    virtual DiskSpace &disks() = 0;
    virtual SystemFacts &facts() = 0;
    virtual NumberFormat &numbers() = 0;
    virtual std::string executableFolder() const = 0;
    // The system's own starter of the five tools where the backend has one;
    // null where the toolkit's starter is used.
    virtual ProgramStarter *programs() { return nullptr; }
    // Where the key state can follow the X server's events rather than ask
    // the server at each reading: starts following them and gives what takes
    // each event of the toolkit's X connection (as read from the connection).
    // Empty where there is nothing to follow.
    virtual std::function<void(const void *event)> followX11Events() { return {}; }
    // The CD drive's player; where the drive plays digitally, it plays on
    // outputs made by makeOutput.
    virtual std::unique_ptr<CdAudioDevice> makeCdDevice(AudioOutputFactory makeOutput) const = 0;
};

// `x11Display` is the GUI toolkit's Xlib display when it runs on X11, else
// null; the key state is then read from the X server.
std::unique_ptr<NativeServices> makeNativeServices(void *x11Display);

} // namespace platform
