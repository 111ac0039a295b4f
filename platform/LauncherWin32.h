// Starting the system's own tools on Windows.
#pragma once

#include "Launcher.h"

#include <string>

namespace platform {

// The system's own tools, looked for in the system and Windows folders only,
// so that a file of the same name planted in the current folder never runs;
// started with a normal window.
class Win32ProgramStarter final : public ProgramStarter {
public:
    void start(Tool tool) override;
    // The tool's full path, or empty when neither folder has it.
    static std::string toolPath(Tool tool);
};

} // namespace platform
