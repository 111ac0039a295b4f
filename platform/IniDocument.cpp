/*
 * Splits INI text into lines that each keep their own ending, and answers every lookup by scanning
 * those lines afresh, so no index has to follow the edits. Reading and writing both go from
 * findSection to findKey, whose results are positions in m_lines that an insertion can make stale.
 * Joining contents and endings gives back the input exactly when nothing was set.
 */
#include "IniDocument.h"

#include <algorithm>

namespace platform {
namespace {

// A '\r' can remain in a line's content, as when the text ends in one without a '\n', so it counts
// as blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lower(char c)
{
    // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 names must match
    // exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimmed(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Text after the bracket is ignored: "[ Main ] x" gives "Main".
    return trimmed(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c". Both views point
// into `line`, which must outlive them.
std::optional<KeyValue> keyValue(std::string_view line)
{
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyValue { trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)) };
}

std::string_view unquoted(std::string_view v)
{
    // The length check keeps a lone quote from serving as both ends; only one matching pair is
    // removed.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value is one line: line breaks inside it would split it into new keys.
std::string oneLine(std::string_view v)
{
    std::string out(v);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

} // namespace

IniDocument::IniDocument(std::string_view text, std::string_view newLineEnding)
    : m_newLineEnding(newLineEnding)
{
    while (!text.empty()) {
        const auto nl = text.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.content = std::string(text);
            text = {};
        } else {
            const bool crlf = nl > 0 && text[nl - 1] == '\r';
            line.content = std::string(text.substr(0, crlf ? nl - 1 : nl));
            line.ending = crlf ? "\r\n" : "\n";
            text.remove_prefix(nl + 1);
        }
        m_lines.push_back(std::move(line));
    }
    // A single line without an ending says nothing about the file's style, so the caller's choice
    // then stands.
    if (!m_lines.empty() && !m_lines.front().ending.empty())
        m_newLineEnding = m_lines.front().ending;
}

std::optional<std::size_t> IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i].content);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(std::size_t sectionLine, std::string_view key) const
{
    // Stopping at the next header keeps a key of the same name in a later section from being
    // found.
    for (std::size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].content))
            break;
        const auto kv = keyValue(m_lines[i].content);
        if (kv && sameName(kv->key, key))
            return i;
    }
    return std::nullopt;
}

// The position after the section's last non-blank line: with the header at 0, a key at 1, a blank
// line at 2 and the next header at 3 it is 2, so a new key lands above the separating blank line.
std::size_t IniDocument::endOfSection(std::size_t sectionLine) const
{
    std::size_t end = sectionLine + 1;
    for (std::size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].content))
            break;
        if (!trimmed(m_lines[i].content).empty())
            end = i + 1;
    }
    return end;
}

void IniDocument::insertLine(std::size_t at, std::string content)
{
    // The line before the new one may be the last of a file without a final
    // line ending; it needs one now.
    if (at > 0 && m_lines[at - 1].ending.empty())
        m_lines[at - 1].ending = m_newLineEnding;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(content), m_newLineEnding });
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto k = findKey(*s, key);
    if (!k)
        return std::nullopt;
    // findKey returns only lines that keyValue accepts, so the dereference holds.
    return std::string(unquoted(keyValue(m_lines[*k].content)->value));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + oneLine(value);
    const auto s = findSection(section);
    if (!s) {
        insertLine(m_lines.size(), "[" + std::string(section) + "]");
        // The size is read again here, which puts the key below the header just added.
        insertLine(m_lines.size(), std::move(line));
        return;
    }
    if (const auto k = findKey(*s, key)) {
        // Only the content changes; the line keeps its own ending.
        m_lines[*k].content = std::move(line);
        return;
    }
    insertLine(endOfSection(*s), std::move(line));
}

std::string IniDocument::text() const
{
    std::string out;
    for (const auto &line : m_lines) {
        out += line.content;
        out += line.ending;
    }
    return out;
}

} // namespace platform
