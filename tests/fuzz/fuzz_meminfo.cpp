// /proc/meminfo parsing on arbitrary bytes: no crash, no overflow, and the
// memory available never exceeds the total.
#include "sysinfo/SystemTexts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto info = platform::parseMemInfo(std::string_view(reinterpret_cast<const char *>(data), size));
    if (info && (info->availableBytes > info->totalBytes || info->totalBytes % 1024 != 0))
        std::abort();
    return 0;
}
