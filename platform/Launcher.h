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

} // namespace platform
