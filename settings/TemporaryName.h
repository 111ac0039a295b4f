// The names of the files that replacing a file writes beside it, the same on
// every system: temporary files "<name>.quillmere-<16 hex digits>.tmp" (the
// new contents on their way) and, on Windows, backups
// "<name>.quillmere-<16 hex digits>.bak" (the old contents while the system
// swaps the files), the digits lower-case and random. No user or other
// program picks such a name, so the cleanup of files left behind by an
// interrupted replacement removes only names of exactly these shapes and
// never anybody else's file. The two shapes tell a complete old copy (a
// backup) from new contents that may be half written (a temporary file).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A fresh temporary name for a replacement of the file called `name`.
std::string temporaryNameFor(std::string_view name);

// Whether `candidate` has exactly the shape of a temporary name for `name`
// (letter for letter, case included).
bool isTemporaryNameOf(std::string_view candidate, std::string_view name);

// A fresh backup name for a replacement of the file called `name`.
std::string backupNameFor(std::string_view name);

// Whether `candidate` has exactly the shape of a backup name for `name`.
bool isBackupNameOf(std::string_view candidate, std::string_view name);

} // namespace platform
