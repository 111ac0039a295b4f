// The integer reading rules against a reference written separately here,
// from the rules as stated, with 64-bit arithmetic and std::from_chars.
#include "settings/IntegerText.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool allOf(const std::string &s, const char *set)
{
    // Empty text fails too, so a lone "$", "0x" or "-" gives no number.
    return !s.empty() && s.find_first_not_of(set) == std::string::npos;
}

std::optional<std::int32_t> reference(std::string s)
{
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s = "$" + s.substr(2);
    // Only spaces are skipped, so a leading tab is refused further down; text of nothing but
    // spaces becomes empty.
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    if (s.empty())
        return std::nullopt;

    std::string hex;
    bool isHex = false;
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') {
        hex = s.substr(1);
        isHex = true;
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = s.substr(2);
        isHex = true;
    }
    if (isHex) {
        if (!allOf(hex, "0123456789abcdefABCDEF"))
            return std::nullopt;
        // Leading zeros don't count towards the eight digits that fit 32 bits; all zeros leave
        // nothing, and v stays 0.
        hex.erase(0, hex.find_first_not_of('0'));
        if (hex.size() > 8)
            return std::nullopt;
        std::uint32_t v = 0;
        if (!hex.empty())
            std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // The bits are kept as they are, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(v);
    }

    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    if (!allOf(s, "0123456789"))
        return std::nullopt;
    s.erase(0, s.find_first_not_of('0'));
    // Ten digits at most, 9999999999, fit 64 bits, so from_chars cannot overflow here.
    if (s.size() > 10)
        return std::nullopt;
    std::int64_t v = 0;
    if (!s.empty())
        std::from_chars(s.data(), s.data() + s.size(), v);
    // Negated before the range check, so "-2147483648" passes while "2147483648" does not.
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Optionals are equal when both are empty or both hold the same number, so refusals must agree
    // too.
    if (platform::parseInteger32(text) != reference(text))
        std::abort();
    return 0;
}
