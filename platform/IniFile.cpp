#include "IniFile.h"

#include "FileStore.h"
#include "IniDocument.h"
#include "IntegerText.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr std::string_view NativeLineEnding = "\r\n";
#else
constexpr std::string_view NativeLineEnding = "\n";
#endif

// Cuts a value to the longest length a read gives back, without leaving half
// of a UTF-8 sequence at its end.
std::string clipped(std::string value)
{
    if (value.size() <= IniFile::MaxValueLength)
        return value;
    // Step back over continuation bytes to the start of the character that
    // the limit would cut in two.
    std::size_t end = IniFile::MaxValueLength;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;
    value.resize(end);
    return value;
}

} // namespace

IniWriteError::IniWriteError(const std::string &path)
    : std::runtime_error("Unable to write to " + path)
{
}

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    std::string bytes;
    if (readWholeFile(m_path, bytes) != ReadStatus::Ok)
        return std::string(fallback);
    const auto value = IniDocument(bytes).value(section, key);
    return value ? clipped(*value) : std::string(fallback);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    return integerOr(readString(section, key, {}), fallback);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string bytes;
    // A file that exists but cannot be read must not be replaced by one that
    // holds only the new value.
    if (readWholeFile(m_path, bytes) == ReadStatus::Failed)
        throw IniWriteError(m_path);
    IniDocument document(bytes, NativeLineEnding);
    document.setValue(section, key, value);
    const std::string text = document.text();
    // A value the file holds already leaves the file as it is: rewriting
    // the same bytes would cost a flush to the disk for nothing.
    if (text == bytes)
        return;
    if (!replaceFileContents(m_path, text))
        throw IniWriteError(m_path);
    m_replaced = true;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::close()
{
    if (m_replaced)
        flushFolderOf(m_path);
    m_replaced = false;
}

} // namespace platform
