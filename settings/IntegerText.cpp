/*
 * Turns text into a signed 32-bit integer, or nothing when any character does not fit the format
 * or the value is out of range. parseInteger32 skips leading spaces and picks the base from the
 * prefix, then parseHex or parseDecimal must consume all that remains, so a trailing blank makes
 * the text invalid.
 */
#include "IntegerText.h"

#include <string>

namespace platform {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        // Above this bound the shift would push set bits out of the top. Leading zeros stay
        // harmless, so the count of digits is not limited.
        if (d < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    // The top bit is the sign: eight F digits read as -1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Negative numbers reach one further: "-2147483648" parses, "2147483648" does not. Checking
    // after each digit keeps the 64-bit value far from overflow.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::optional<std::int32_t> parseInteger32(std::string_view text)
{
    // A leading "0x" is rewritten as "$" before blanks are skipped, so that
    // "0x" alone stays invalid and " 0x10" is still read as hexadecimal below.
    std::string rewritten;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        rewritten = "$";
        rewritten.append(text.substr(2));
        // The view now points into rewritten, which must therefore outlive this block.
        text = rewritten;
    }
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;

    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return parseHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseHex(text.substr(2));
    return parseDecimal(text);
}

} // namespace platform
