#include "IniDocument.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr auto npos = std::string_view::npos;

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
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0; // where the line ending starts
    std::size_t end = 0; // past the line ending
};

// Walks the lines of a text. The next CR and the next LF are each searched
// for once and remembered, so a text is scanned about twice, with memchr,
// whatever its line endings.
class LineCursor {
public:
    LineCursor(std::string_view text, std::size_t from)
        : m_text(text)
        , m_pos(from)
        , m_nextLf(find('\n'))
        , m_nextCr(find('\r'))
    {
    }

    bool next(Line &line)
    {
        if (m_pos >= m_text.size())
            return false;
        if (m_nextLf != npos && m_nextLf < m_pos)
            m_nextLf = find('\n');
        if (m_nextCr != npos && m_nextCr < m_pos)
            m_nextCr = find('\r');
        const std::size_t stop = std::min({ m_nextLf, m_nextCr, m_text.size() });
        line.begin = m_pos;
        line.contentEnd = stop;
        if (stop == m_text.size())
            line.end = stop;
        else if (m_text[stop] == '\r' && stop + 1 < m_text.size() && m_text[stop + 1] == '\n')
            line.end = stop + 2;
        else
            line.end = stop + 1;
        m_pos = line.end;
        return true;
    }

private:
    std::size_t find(char c) const
    {
        if (m_pos >= m_text.size())
            return npos;
        const void *hit = std::memchr(m_text.data() + m_pos, c, m_text.size() - m_pos);
        return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - m_text.data()) : npos;
    }

    std::string_view m_text;
    std::size_t m_pos;
    // The next of each at or after m_pos, or npos when there is none.
    std::size_t m_nextLf;
    std::size_t m_nextCr;
};

std::string_view content(std::string_view text, const Line &line)
{
    return text.substr(line.begin, line.contentEnd - line.begin);
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != '[')
        return std::nullopt;
    const auto close = line.find(']', i);
    if (close == npos)
        return std::nullopt;
    return trimmed(line.substr(i + 1, close - i - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> keyValue(std::string_view line)
{
    const auto eq = line.find('=');
    if (eq == npos)
        return std::nullopt;
    return KeyValue { trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)) };
}

std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value is one line: line breaks inside it would split it into new keys.
std::string oneLine(std::string_view v)
{
    std::string out(v);
    const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
    std::replace_if(out.begin(), out.end(), lineBreak, ' ');
    return out;
}

// The ending of the text's first line, or `fallback` when it has none.
std::string_view lineEndingOf(std::string_view text, std::string_view fallback)
{
    Line first;
    if (!LineCursor(text, 0).next(first) || first.end == first.contentEnd)
        return fallback;
    return text.substr(first.contentEnd, first.end - first.contentEnd);
}

bool endsWithLineEnding(std::string_view text)
{
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

} // namespace

namespace ini {

std::optional<std::size_t> findSection(std::string_view text, std::string_view section, std::size_t from)
{
    LineCursor lines(text, from);
    for (Line line; lines.next(line);) {
        // Most lines are not headers: look at their first character only.
        const char *first = text.data() + line.begin;
        if (line.begin == line.contentEnd || (*first != '[' && !isBlank(*first)))
            continue;
        const auto name = sectionName(content(text, line));
        if (name && sameName(*name, section))
            return line.end;
    }
    return std::nullopt;
}

namespace {
// The line of the first `key` in the section body, and where the
// section's last line that is not blank ends.
struct KeySearch {
    std::optional<Line> key;
    Line lastFilled;
    bool hasFilled = false;
};

KeySearch searchKey(std::string_view text, std::size_t body, std::string_view key, bool wholeSection)
{
    KeySearch found;
    LineCursor lines(text, body);
    for (Line line; lines.next(line);) {
        const auto c = content(text, line);
        if (sectionName(c))
            break;
        if (!found.key) {
            const auto kv = keyValue(c);
            if (kv && sameName(kv->key, key)) {
                found.key = line;
                if (!wholeSection)
                    break;
            }
        }
        if (!trimmed(c).empty()) {
            found.lastFilled = line;
            found.hasFilled = true;
        }
    }
    return found;
}
} // namespace

std::optional<std::string_view> findValue(std::string_view text, std::size_t body, std::string_view key)
{
    const auto found = searchKey(text, body, key, false);
    if (!found.key)
        return std::nullopt;
    return unquoted(keyValue(content(text, *found.key))->value);
}

std::optional<std::string_view> value(std::string_view text, std::string_view section, std::string_view key)
{
    const auto body = findSection(text, section);
    return body ? findValue(text, *body, key) : std::nullopt;
}

IniEdit setValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
    std::string_view newLineEnding)
{
    const std::string_view nl = lineEndingOf(text, newLineEnding);
    std::string line = std::string(key) + "=" + oneLine(value);
    const auto body = findSection(text, section);
    if (!body) {
        std::string insert = endsWithLineEnding(text) || text.empty() ? "" : std::string(nl);
        insert += "[" + std::string(section) + "]" + std::string(nl) + line + std::string(nl);
        return { text.size(), text.size(), std::move(insert) };
    }
    const auto found = searchKey(text, *body, key, true);
    if (found.key)
        return { found.key->begin, found.key->contentEnd, std::move(line) };
    // After the section's last line that is not blank (or its header);
    // that line may be the last of a text without a final line ending.
    const std::size_t at = found.hasFilled ? found.lastFilled.end : *body;
    std::string insert = at > 0 && !endsWithLineEnding(text.substr(0, at)) ? std::string(nl) : std::string();
    insert += line + std::string(nl);
    return { at, at, std::move(insert) };
}

} // namespace ini

IniDocument::IniDocument(std::string_view text, std::string_view newLineEnding)
    : m_text(text)
    , m_newLineEnding(newLineEnding)
{
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto v = ini::value(m_text, section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const IniEdit edit = ini::setValue(m_text, section, key, value, m_newLineEnding);
    m_text.replace(edit.begin, edit.end - edit.begin, edit.insert);
}

} // namespace platform
