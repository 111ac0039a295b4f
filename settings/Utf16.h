// UTF-16 text of either byte order, as a Windows program's files may hold
// it after a byte-order mark, to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// The bytes after the mark, to UTF-8. A surrogate without its partner is
// kept as a three-byte sequence of its own (as WTF-8 does), so that writing
// the text back gives the same code units; an odd last byte is dropped.
std::string fromUtf16(std::string_view bytes, bool bigEndian);

// UTF-8 to the mark and the UTF-16 bytes. Bytes that are not UTF-8 become
// U+FFFD; a surrogate's own three-byte sequence becomes that code unit.
std::string toUtf16(std::string_view text, bool bigEndian);

} // namespace platform
