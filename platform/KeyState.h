// The state of the keyboard's Num Lock.
#pragma once

namespace platform {

class KeyState {
public:
    virtual ~KeyState() = default;
    // True while Num Lock is toggled on and its key is not being held down.
    virtual bool numLockOn() = 0;
};

} // namespace platform
