// Whole-file reads that never block or run away, and crash-safe whole-file
// writes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus { Ok, Missing, Failed, TooLarge };

// The largest file read or written whole. Far above any settings or system
// file (prog.ini holds a few hundred bytes), and low enough that holding a
// file of this size, decoded and edited, costs well under 300 MB.
constexpr std::uint64_t MaxFileBytes = 16 * 1024 * 1024;

// Which file a path named when it was read, and how it stood: equal
// identities mean the file has not been replaced or written since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds (Windows: 100 ns steps)
    bool valid = false;

    bool operator==(const FileIdentity &) const = default;
};

// Reads the whole file into `bytes`; a link is followed. Only a regular file
// is read: anything else (a FIFO, a device, a socket, a folder) is Failed,
// found out without waiting on it. A file larger than MaxFileBytes is
// TooLarge, found out before any of it is read; one that reports no size
// (/proc) is read to its end, and TooLarge past MaxFileBytes. Missing means
// there is no file of that name, nor a copy of it that a replacement left
// under a backup name (Windows, see replaceExisting): where there is one,
// that copy is read, and left where it is. A file that another program
// holds open without sharing (Windows) is tried again for up to a second
// before it is Failed. `identity`, when given, receives the identity of
// what was read.
ReadStatus readWholeFile(const std::string &path, std::string &bytes, FileIdentity *identity = nullptr);

// The identity of the regular file that `path` names now, or an invalid one.
FileIdentity identify(const std::string &path);

// Replaces the file's contents with `pieces`, one after another, so that
// whatever happens during the call (a crash, a full disk, a power loss) the
// file afterwards holds either its old or its new contents, never a mix and
// never nothing: the bytes go to a temporary file beside it, reach the disk,
// and the temporary file is renamed over the old one. A link to a regular
// file is followed and its target replaced, in the target's folder, so the
// link stays. Where that folder takes no new files but the file itself is
// writable, the file is overwritten in place, and its old bytes are put back
// if that fails. Where even they cannot be put back (a copy-on-write file
// system that is full), the file is torn: from then on, reads of the path
// give the contents it held before, with an invalid identity, until a
// write stores new contents whole.
//
// The temporary file has a name of the shape only this program makes (see
// TemporaryName.h) and is created exclusively: no other file is ever
// written, replaced or removed. Where Linux offers unnamed files, the bytes
// are written into one and it is named only once they are on the disk, so
// that a kill while they are written leaves nothing behind.
//
// Returns false, with the old file unchanged, when the new contents could
// not be stored: the path names something other than a regular file (or a
// link to one), the user may not write the file, the disk is full, a file
// size limit is reached, the new contents are larger than MaxFileBytes. A
// new file gets the user's usual mode; a replaced one keeps its own mode
// and, where the user may set them, its owner and group (Windows: its
// attributes, such as hidden, and its security). `stored`, when given,
// receives the new file's identity. Where no file stands under the path's
// name but a replacement left its copy under a backup name (Windows), that
// copy is put back first; while it cannot be, nothing is written.
//
// On POSIX the rename itself reaches the disk with the folder's next flush
// (see flushFolderOf): until then a power loss can bring back the contents
// before the call, complete. Several replacements in a row then cost one
// flush of the folder instead of one each.
bool replaceFileContents(
    const std::string &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored = nullptr);
inline bool replaceFileContents(const std::string &path, std::string_view bytes)
{
    return replaceFileContents(path, { bytes });
}

// Makes every replacement of the file at `path` so far survive a power loss.
// Where each replacement already does (Windows), does nothing.
void flushFolderOf(const std::string &path);

// Removes the temporary files and backups that replacements of the file at
// `path` left behind when they were interrupted (a crash, a kill) over a
// minute ago: regular files whose names have exactly one of those shapes,
// nothing else; where a half-done replacement can leave the only copy
// under such a name (Windows), only while the file itself stands. A
// replacement that is still running elsewhere keeps its own.
void removeStaleTemporaries(const std::string &path);

// Whether the path names a place from the root (a drive or share on
// Windows): a relative path would depend on the working folder.
bool isAbsolutePath(std::string_view path);

// The path as the user should read it: what the file system holds, decoded
// as the user's locale decodes file names, with bytes that do not decode
// shown as \xNN. UTF-8.
std::string displayPath(const std::string &path);

} // namespace platform
