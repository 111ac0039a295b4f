// The program's real services, assembled as the start-up routine does, for
// benchmarks that call handlers directly; prog.ini goes to a temporary folder.
#pragma once

#include "app/NativeServices.h"
#include "cd/AudioOutputLoader.h"
#include "forms/Services.h"
#include "platform/LauncherQt.h"
#include "platform/X11Display.h"
#include "platform/X11EventFeed.h"

#include <QTemporaryDir>

#include <dirent.h>
#include <fstream>
#include <unistd.h>

struct RealServices {
    std::unique_ptr<platform::NativeServices> native = platform::makeNativeServices(qtX11Display());
    // Num Lock kept current from the X server's events, as the program does.
    std::unique_ptr<X11EventFeed> x11Events = [this]() -> std::unique_ptr<X11EventFeed> {
        if (auto receiver = native->followX11Events())
            return std::make_unique<X11EventFeed>(std::move(receiver));
        return nullptr;
    }();
    QtProgramStarter programs;
    QtAddressOpener addresses;
    QTemporaryDir folder;
    platform::Services services { native->clock(), native->formats(), native->keyState(), programs, addresses,
        native->memory(), native->disks(), native->facts(), native->numbers(), folder.path().toStdString(),
        [this] { return native->makeCdDevice(loadableAudioOutput()); } };
};

inline long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline int openDescriptors()
{
    int count = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count - 3; // ".", ".." and the folder itself
}
