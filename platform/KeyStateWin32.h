// The keyboard's lock keys on Windows.
#pragma once

#include "KeyState.h"

namespace platform {

class Win32KeyState final : public KeyState {
public:
    bool numLockOn() override;
};

} // namespace platform
