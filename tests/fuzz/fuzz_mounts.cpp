// Mount-table parsing and the drive letters chosen from it, on arbitrary
// bytes: always three drives, C the root, D and E distinct local disks.
#include "sysinfo/SystemTexts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto mounts = platform::parseMountTable(std::string_view(reinterpret_cast<const char *>(data), size));
    const auto drives = platform::driveMountPoints(mounts);
    if (drives.size() != 3 || drives[0] != "/")
        std::abort();
    if (!drives[1].empty() && drives[1] == drives[2])
        std::abort();
    return 0;
}
