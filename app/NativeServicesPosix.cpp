/*
 * Gathers the POSIX backends of the system services in one object, which owns them; the references
 * it hands out hold only while it lives. The display given to makeNativeServices settles once, at
 * construction, where key states come from: X11KeyState with a display, LedKeyState without. With
 * a display, followX11Events sets the key state following events and returns the function to be
 * fed with them; otherwise that function is empty.
 */
#include "NativeServices.h"

#include "cd/CdAudioDeviceCdio.h"
#include "platform/ExecutablePath.h"
#include "platform/KeyStateLed.h"
#include "platform/KeyStateX11.h"
#include "sysinfo/DateTimeFormatPosix.h"
#include "sysinfo/SystemInfoPosix.h"

namespace platform {
namespace {

class PosixServices final : public NativeServices {
public:
    explicit PosixServices(void *x11Display)
    {
        if (x11Display) {
            auto x11 = std::make_unique<X11KeyState>(static_cast<_XDisplay *>(x11Display));
            // Taken before the move, which leaves x11 null; followX11Events needs the concrete
            // type.
            m_x11KeyState = x11.get();
            m_keyState = std::move(x11);
        } else {
            m_keyState = std::make_unique<LedKeyState>();
        }
    }

    std::function<void(const void *)> followX11Events() override
    {
        if (!m_x11KeyState)
            return {};
        m_x11KeyState->followEvents();
        // The function captures a bare pointer, so it must not be called once this object is
        // destroyed.
        return [keyState = m_x11KeyState](const void *event) { keyState->handleEvent(event); };
    }

    Clock &clock() override { return m_clock; }
    DateTimeFormat &formats() override { return m_formats; }
    KeyState &keyState() override { return *m_keyState; }
    MemoryInfo &memory() override { return m_memory; }
    DiskSpace &disks() override { return m_disks; }
    SystemFacts &facts() override { return m_facts; }
    NumberFormat &numbers() override { return m_numbers; }
    std::string executableFolder() const override { return platform::executableFolder(); }
    std::unique_ptr<CdAudioDevice> makeCdDevice(AudioOutputFactory makeOutput) const override
    {
        return std::make_unique<CdioAudioDevice>(std::move(makeOutput));
    }

private:
    SystemClock m_clock;
    PosixDateTimeFormat m_formats;
    std::unique_ptr<KeyState> m_keyState;
    X11KeyState *m_x11KeyState = nullptr; // m_keyState, when it asks an X server
    ProcMemoryInfo m_memory;
    StatvfsDiskSpace m_disks;
    PosixSystemFacts m_facts;
    PosixNumberFormat m_numbers;
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices(void *x11Display)
{
    return std::make_unique<PosixServices>(x11Display);
}

} // namespace platform
