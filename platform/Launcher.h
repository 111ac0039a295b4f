// Starting the five system tools and opening addresses with the user's
// registered programs. Both return at once and report nothing: a tool or
// browser that cannot be started simply does not appear.
#pragma once

#include <string>

namespace platform {

enum class Tool { FileManager, Calculator, CommandPrompt, RegistryEditor, TextEditor };

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual void start(Tool tool) = 0;
};

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual void open(const std::string &address) = 0;
};

// Keeps only the absolute entries of the program search path (PATH) of this
// process: an entry such as "." or an empty one names the working folder,
// where anybody may have put a program named like a tool or the desktop's
// address opener. Programs this one starts inherit the cleaned path. Call
// before any other thread runs. Does nothing where tools are not looked up
// on the search path (Windows takes them from the system folder).
void keepAbsoluteSearchPath();

} // namespace platform
