/*
 * Gathers the Windows backends of the system services as members of one object, so the references
 * and the starter pointer it hands out last only as long as it does. A CD device, by contrast,
 * belongs to the caller. The display argument is ignored and followX11Events keeps its base
 * version, whose empty function must be tested before it is called.
 */
#include "NativeServices.h"

#include "cd/CdAudioDeviceMci.h"
#include "platform/ExecutablePath.h"
#include "platform/KeyStateWin32.h"
#include "platform/LauncherWin32.h"
#include "sysinfo/SystemInfoWin32.h"

namespace platform {
namespace {

class Win32Services final : public NativeServices {
public:
    Clock &clock() override { return m_clock; }
    DateTimeFormat &formats() override { return m_formats; }
    KeyState &keyState() override { return m_keyState; }
    MemoryInfo &memory() override { return m_memory; }
    DiskSpace &disks() override { return m_disks; }
    SystemFacts &facts() override { return m_facts; }
    NumberFormat &numbers() override { return m_numbers; }
    // Replaces the base's null, which would select the toolkit's starter.
    ProgramStarter *programs() override { return &m_programs; }
    std::string executableFolder() const override { return platform::executableFolder(); }
    // The drive plays through the multimedia control interface itself.
    std::unique_ptr<CdAudioDevice> makeCdDevice(AudioOutputFactory) const override
    {
        return std::make_unique<MciAudioDevice>();
    }

private:
    SystemClock m_clock;
    Win32DateTimeFormat m_formats;
    Win32KeyState m_keyState;
    Win32MemoryInfo m_memory;
    Win32DiskSpace m_disks;
    Win32SystemFacts m_facts;
    Win32NumberFormat m_numbers;
    Win32ProgramStarter m_programs;
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices(void *)
{
    return std::make_unique<Win32Services>();
}

} // namespace platform
