// The settings file accessor: one INI file on disk, read and written a value
// at a time.
//
// The accessor reads the file once, at its first read: every later read,
// and the verdict readable(), come from that one read, so they never
// disagree, and a file that another program holds is waited for once, not
// once per value. Every write first makes sure it edits the file as it is
// now (reading it again only when it was replaced or written meanwhile, or
// when the last read failed) and stores the whole file at once (see
// replaceFileContents), so a crash at any moment leaves a complete file;
// close() makes the writes durable. A write of the value the file holds
// already leaves it untouched, unless the disk is not known to hold the
// file as read (a torn file, see replaceFileContents).
//
// The file is 8-bit text, or UTF-16 after a byte-order mark (what Notepad
// saves as "UTF-16 LE" and "UTF-16 BE"), read and written back in its own
// byte order, as Windows does; a UTF-8 byte-order mark is skipped on reading
// and kept on writing. Only a regular file (or a link to one) of at most
// MaxFileBytes is ever read or written.
// Reads never fail: a missing or unreadable file, section or key gives the
// default. A write that cannot be stored throws IniWriteError; so does a
// write to a file that exists but cannot be read (too large, locked, not
// permitted), which is left as it is. A path that is not absolute names no
// file: reads give defaults and writes fail.
#pragma once

#include "FileStore.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string &path);
};

class IniFile {
public:
    // Longest text value a read gives back, in bytes.
    static constexpr std::size_t MaxValueLength = 2047;

    explicit IniFile(std::string path);

    const std::string &path() const { return m_path; }

    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

    // False when something was at the path but could not be read: its
    // values then read as defaults that do not stand for what it holds. A
    // missing file is readable, and empty. The verdict of the same read
    // that every value comes from.
    bool readable() const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Ends a series of writes: what they stored survives a power loss from
    // now on, and temporary files that interrupted writes of this file left
    // behind are removed. Each write is complete in the file as soon as it
    // returns; a power loss before close() can only bring back the file as
    // it was before some of them, never a damaged one.
    void close();

private:
    // The file's text as last read or written.
    enum class Encoding { Bytes, Utf8Marked, Utf16Le, Utf16Be };
    struct Snapshot {
        FileIdentity identity; // invalid: no file
        Encoding encoding = Encoding::Bytes;
        std::string text; // without its mark; UTF-16 files: decoded to UTF-8
        // Where the bodies of the sections asked for so far start (npos:
        // no such section), by lower-case name.
        std::vector<std::pair<std::string, std::size_t>> sections;
    };

    // Reads the file into the snapshot. False when there is a file (or
    // something else) that cannot be read.
    bool load() const;
    // For reads: the first read's verdict, reading the file only the first
    // time.
    bool loadOnce() const;
    // For writes: brings the snapshot up to date with the file on disk.
    bool refresh() const;
    std::optional<std::size_t> sectionBody(std::string_view section) const;

    std::string m_path;
    bool m_named; // the path names a file
    mutable Snapshot m_snapshot;
    // Whether the file has been read, and whether that read succeeded.
    mutable std::optional<bool> m_loaded;
    bool m_replaced = false; // since the last close()
};

} // namespace platform
