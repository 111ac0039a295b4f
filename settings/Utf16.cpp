/*
 * Converts between UTF-16 bytes and UTF-8 one character at a time, in either byte order. Reading
 * expects the mark to be gone already, while writing puts it in front.
 */
#include "Utf16.h"

#include "Utf8.h"

namespace platform {

std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    // The low byte's place within a unit; the high byte is at 1 - low.
    const std::size_t low = bigEndian ? 1 : 0;
    const auto unit = [&bytes, low](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(bytes[2 * i + low])
            | (static_cast<unsigned char>(bytes[2 * i + 1 - low]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string toUtf16(std::string_view text, bool bigEndian)
{
    std::string out(bigEndian ? Utf16BeMark : Utf16LeMark);
    // No input byte yields more than one unit, so this is enough for the mark and the text.
    out.reserve(2 + text.size() * 2);
    const auto put = [&out, bigEndian](char32_t u) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF) {
            put(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are tried afresh: E2 82 41
            // gives U+FFFD twice and then "A".
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse of the pairing in fromUtf16: 0x1F600 less 0x10000 is 0xF600, giving D83D
            // and DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
        i += length;
    }
    return out;
}

} // namespace platform
