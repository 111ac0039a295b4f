/*
 * Turns byte counts and a percentage into display text; the caller supplies the thousands
 * separator, so no locale is consulted here.
 */
#include "InformationTexts.h"

#include <cmath>

namespace infotexts {

std::string memoryTotal(std::uint64_t bytes, const std::string &separator)
{
    const auto kb = static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) / 1024.0));
    std::string digits = kb == 0 ? std::string() : std::to_string(kb);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: in "523636" three remain at i = 3, so the separator
        // goes there.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped + " KB";
}

std::string memoryLoad(std::uint32_t percent)
{
    return std::to_string(percent) + " %";
}

std::string driveSpace(std::int64_t bytes)
{
    return std::to_string(bytes / 1024) + "  KB";
}

} // namespace infotexts
