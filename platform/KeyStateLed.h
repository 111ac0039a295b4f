// Num Lock from the keyboard LEDs the kernel shows under /sys/class/leds
// (for sessions without an X server). With no readable LED, Num Lock reads
// as off. Whether the key is held cannot be told here.
#pragma once

#include "KeyState.h"

#include <string>
#include <vector>

namespace platform {

class LedKeyState final : public KeyState {
public:
    explicit LedKeyState(const std::string &ledFolder = "/sys/class/leds");
    bool numLockOn() override;

private:
    std::vector<std::string> m_brightnessFiles;
};

} // namespace platform
