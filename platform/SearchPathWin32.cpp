#include "Launcher.h"

namespace platform {

// The tools come from the system folder and addresses go to the shell: the
// search path plays no part.
void keepAbsoluteSearchPath()
{
}

} // namespace platform
