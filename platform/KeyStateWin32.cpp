#include "KeyStateWin32.h"

#include <windows.h>

namespace platform {

bool Win32KeyState::numLockOn()
{
    // Toggled on (low bit) and not held down (high bit): exactly 1.
    return GetKeyState(VK_NUMLOCK) == 1;
}

} // namespace platform
