#include "IniFile.h"

#include "IniDocument.h"
#include "IntegerText.h"
#include "Utf16.h"

#include <algorithm>

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::string_view NativeLineEnding = "\r\n";
#else
constexpr std::string_view NativeLineEnding = "\n";
#endif

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Cuts a value to the longest length a read gives back, without leaving half
// of a UTF-8 sequence at its end.
std::string clipped(std::string_view value)
{
    if (value.size() <= IniFile::MaxValueLength)
        return std::string(value);
    // Step back over continuation bytes to the start of the character that
    // the limit would cut in two.
    std::size_t end = IniFile::MaxValueLength;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;
    return std::string(value.substr(0, end));
}

std::string lowerCase(std::string_view name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

} // namespace

IniWriteError::IniWriteError(const std::string &path)
    : std::runtime_error("Unable to write to " + displayPath(path))
{
}

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
    , m_named(isAbsolutePath(m_path))
{
}

bool IniFile::loadOnce() const
{
    if (!m_loaded)
        m_loaded = load();
    return *m_loaded;
}

bool IniFile::refresh() const
{
    if (m_loaded == true && m_snapshot.identity.valid && identify(m_path) == m_snapshot.identity)
        return true;
    m_loaded = load();
    return *m_loaded;
}

bool IniFile::load() const
{
    if (!m_named) {
        m_snapshot = {};
        return true;
    }
    std::string bytes;
    FileIdentity identity;
    const ReadStatus status = readWholeFile(m_path, bytes, &identity);
    m_snapshot = {};
    if (status != ReadStatus::Ok)
        return status == ReadStatus::Missing;
    m_snapshot.identity = identity;
    const std::string_view start(bytes);
    if (start.substr(0, 2) == Utf16LeMark || start.substr(0, 2) == Utf16BeMark) {
        m_snapshot.encoding = start.substr(0, 2) == Utf16LeMark ? Encoding::Utf16Le : Encoding::Utf16Be;
        m_snapshot.text = fromUtf16(start.substr(2), m_snapshot.encoding == Encoding::Utf16Be);
    } else if (start.substr(0, 3) == Utf8Mark) {
        m_snapshot.encoding = Encoding::Utf8Marked;
        m_snapshot.text = bytes.substr(3);
    } else {
        m_snapshot.text = std::move(bytes);
    }
    return true;
}

std::optional<std::size_t> IniFile::sectionBody(std::string_view section) const
{
    const std::string name = lowerCase(section);
    auto &known = m_snapshot.sections;
    auto it = std::find_if(known.begin(), known.end(), [&name](const auto &entry) { return entry.first == name; });
    if (it == known.end()) {
        const auto body = ini::findSection(m_snapshot.text, section);
        known.emplace_back(name, body.value_or(std::string::npos));
        it = known.end() - 1;
    }
    if (it->second == std::string::npos)
        return std::nullopt;
    return it->second;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    if (!loadOnce())
        return std::string(fallback);
    const auto body = sectionBody(section);
    const auto value = body ? ini::findValue(m_snapshot.text, *body, key) : std::nullopt;
    return value ? clipped(*value) : std::string(fallback);
}

bool IniFile::readable() const
{
    return loadOnce();
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    return integerOr(readString(section, key, {}), fallback);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // A file that exists but cannot be read must not be replaced by one that
    // holds only the new value.
    if (!m_named || !refresh())
        throw IniWriteError(m_path);
    std::string &text = m_snapshot.text;
    const IniEdit edit = ini::setValue(text, section, key, value, NativeLineEnding);
    // A value the file holds already leaves the file as it is: rewriting
    // the same bytes would cost a flush to the disk for nothing. Unless the
    // text is not known to be what the disk holds (a torn file, see
    // readWholeFile): then the whole of it is stored.
    if (!edit.changes(text) && m_snapshot.identity.valid)
        return;

    FileIdentity stored;
    const Encoding encoding = m_snapshot.encoding;
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        std::string edited = text;
        edited.replace(edit.begin, edit.end - edit.begin, edit.insert);
        if (!replaceFileContents(m_path, { toUtf16(edited, encoding == Encoding::Utf16Be) }, &stored))
            throw IniWriteError(m_path);
        text = std::move(edited);
    } else {
        const std::string_view mark = encoding == Encoding::Utf8Marked ? Utf8Mark : std::string_view();
        const std::string_view old = text;
        if (!replaceFileContents(
                m_path, { mark, old.substr(0, edit.begin), edit.insert, old.substr(edit.end) }, &stored))
            throw IniWriteError(m_path);
        text.replace(edit.begin, edit.end - edit.begin, edit.insert);
    }
    m_snapshot.identity = stored;
    m_snapshot.sections.clear();
    m_replaced = true;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::close()
{
    if (!m_named)
        return;
    if (m_replaced)
        flushFolderOf(m_path);
    m_replaced = false;
    removeStaleTemporaries(m_path);
}

} // namespace platform
