// INI text read and edited with the rules of Windows private profiles,
// without copying it: a lookup scans the bytes it needs, and a write is one
// edit (a range of the text and what replaces it) that the caller can apply
// to its own copy or stream to a file.
//
// Section and key names compare without regard to (ASCII) case; where a name
// appears twice the first one wins; a write replaces a value in place or adds
// the key at the end of its section, and a new section at the end of the text,
// so sections and keys keep the order of their first writing. Lines end at
// CRLF, LF or a lone CR, as Windows reads them. Every line a write does not
// change is kept byte for byte, whatever it holds, including its own line
// ending; new lines end as the text's first line does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One edit of a text: the bytes [begin, end) are replaced by `insert`.
struct IniEdit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string insert;

    // Whether applying the edit would change the text.
    bool changes(std::string_view text) const { return text.substr(begin, end - begin) != insert; }
};

namespace ini {

// Where the first section of that name starts: the offset just past its
// header line. Searches from `from`, which must be the start of a line.
std::optional<std::size_t> findSection(std::string_view text, std::string_view section, std::size_t from = 0);

// The value of the first `key` in the section whose body starts at
// `body` (blanks around it and one pair of quotes removed).
std::optional<std::string_view> findValue(std::string_view text, std::size_t body, std::string_view key);

// The value of the first `key` in the first `section`.
std::optional<std::string_view> value(std::string_view text, std::string_view section, std::string_view key);

// The edit that sets `key` in `section` to `value` (line breaks in it
// become blanks). `newLineEnding` ends new lines when the text has no
// line ending of its own yet.
IniEdit setValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
    std::string_view newLineEnding);

} // namespace ini

// A text held in memory and edited a value at a time.
class IniDocument {
public:
    explicit IniDocument(std::string_view text = {}, std::string_view newLineEnding = "\n");

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    const std::string &text() const { return m_text; }

private:
    std::string m_text;
    std::string m_newLineEnding;
};

} // namespace platform
