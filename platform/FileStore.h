// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus { Ok, Missing, Failed };

// Reads the whole file into `bytes`. Missing means there is no file of that
// name; Failed means there is one but it could not be read (a folder, no
// permission, an I/O error).
ReadStatus readWholeFile(const std::string &path, std::string &bytes);

// Replaces the file's contents so that, whatever happens during the call
// (a crash, a full disk, a power loss), the file afterwards holds either its
// old or its new contents, never a mix and never nothing: the bytes go to a
// temporary file beside it, reach the disk, and the temporary file is renamed
// over the old one. Where the folder cannot take a new file but the file
// itself is writable, the file is overwritten in place instead. Returns false
// when the new contents could not be stored; the old file is then unchanged.
//
// On POSIX the rename itself reaches the disk with the folder's next flush
// (see flushFolderOf): until then a power loss can bring back the contents
// before the call, complete. Several replacements in a row then cost one
// flush of the folder instead of one each.
bool replaceFileContents(const std::string &path, std::string_view bytes);

// Makes every replacement of a file in the folder of `path` so far survive a
// power loss. Where each replacement already does (Windows), does nothing.
void flushFolderOf(const std::string &path);

} // namespace platform
