#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

namespace platform {

MemoryStatus ProcMemoryInfo::status()
{
    std::string text;
    if (readWholeFile(m_path, text) != ReadStatus::Ok)
        return {};
    const auto info = parseMemInfo(text);
    if (!info || info->totalBytes == 0)
        return {};
    const std::uint64_t used = info->totalBytes - info->availableBytes;
    const auto load = static_cast<std::uint32_t>((used * 100 + info->totalBytes / 2) / info->totalBytes);
    return {load, info->totalBytes};
}

} // namespace platform
