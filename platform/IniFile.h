// The settings file accessor: one INI file on disk, read and written a value
// at a time.
//
// Every read looks at the file afresh and every write stores the whole file
// at once (see replaceFileContents), so nothing is cached between calls and a
// crash at any moment leaves a complete file; close() makes the writes
// durable. A write of the value the file holds already leaves it untouched.
// Reads never fail: a missing or unreadable file, section or key gives the
// default. A write that cannot be stored throws IniWriteError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Ends a series of writes: what they stored survives a power loss from
    // now on. Each write is complete in the file as soon as it returns; a
    // power loss before close() can only bring back the file as it was
    // before some of them, never a damaged one.
    void close();

private:
    std::string m_path;
    bool m_replaced = false; // since the last close()
};

} // namespace platform
