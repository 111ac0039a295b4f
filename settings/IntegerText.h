// Reading an integer from settings-file text.
//
// The rules are those of the settings file's integer reads: an optional
// hexadecimal prefix ("$", "x", "X", "0x", "0X") or an optional sign with
// decimal digits, leading blanks allowed, nothing after the digits, and the
// value must fit 32 bits. Anything else is invalid and the caller's default
// is used instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The value of `text`, or nothing when the text is not a valid integer.
std::optional<std::int32_t> parseInteger32(std::string_view text);

inline std::int32_t integerOr(std::string_view text, std::int32_t fallback)
{
    return parseInteger32(text).value_or(fallback);
}

} // namespace platform
