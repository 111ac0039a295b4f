// The names of the temporary files that replacing a file writes beside it,
// the same on every system: "<name>.quillmere-<16 lower-case hex digits>.tmp",
// the digits random. No user or other program picks such a name, so the
// cleanup of files left behind by an interrupted replacement removes only
// names of exactly this shape and never anybody else's file.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A fresh temporary name for a replacement of the file called `name`.
std::string temporaryNameFor(std::string_view name);

// Whether `candidate` has exactly the shape of a temporary name for `name`
// (letter for letter, case included).
bool isTemporaryNameOf(std::string_view candidate, std::string_view name);

} // namespace platform
