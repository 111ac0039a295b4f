// os-release parsing on arbitrary bytes: no crash, and every key found is a
// non-empty name without the equals sign.
#include "sysinfo/SystemTexts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto values = platform::parseOsRelease(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const auto &[key, value] : values) {
        if (key.empty() || key.find('=') != std::string::npos || value.size() > size)
            std::abort();
    }
    return 0;
}
