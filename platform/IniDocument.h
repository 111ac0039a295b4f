// The text of an INI file held in memory, read and edited with the rules of
// Windows private profiles.
//
// Section and key names compare without regard to (ASCII) case; where a name
// appears twice the first one wins; a write replaces a value in place or adds
// the key at the end of its section, and a new section at the end of the file,
// so sections and keys keep the order of their first writing. Every line the
// program does not change is kept byte for byte, whatever it holds, including
// its own line ending (LF or CRLF).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    // `newLineEnding` ends lines that this document adds, unless the text
    // already has lines, whose first ending is then followed.
    explicit IniDocument(std::string_view text = {}, std::string_view newLineEnding = "\n");

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;

private:
    struct Line {
        std::string content;
        std::string ending;
    };

    std::optional<std::size_t> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(std::size_t sectionLine, std::string_view key) const;
    std::size_t endOfSection(std::size_t sectionLine) const;
    void insertLine(std::size_t at, std::string content);

    std::vector<Line> m_lines;
    std::string m_newLineEnding;
};

} // namespace platform
