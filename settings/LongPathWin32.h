// Paths of any length for the wide Windows file calls.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Below this length every file call takes a path as it is; from it on
// (MAX_PATH less room for an 8.3 name, CreateDirectoryW's limit) a path
// needs the extended-length form unless the system has long paths switched
// on for the program.
constexpr std::size_t LongPathFrom = 248;

// `path` in the form the wide file calls take at any length: an absolute
// path of LongPathFrom characters or more becomes "\\?\C:\..." or
// "\\?\UNC\server\share\...". That form turns off Windows' own clean-up of
// the path, so it is done here: "/" becomes "\", doubled separators and "."
// steps go, ".." removes the step before it (never the drive or share).
// Shorter paths, relative ones ("notes\prog.ini", "C:prog.ini", "\prog.ini")
// and paths already in a device or extended form are returned unchanged.
std::wstring extendedLengthPath(std::wstring_view path);

} // namespace platform
