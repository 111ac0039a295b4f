/*
 * Works out memory size and load from the meminfo text, read through the open file or else by
 * name; a failed read or parse gives a default status, as does a zero total, which could not be
 * divided by.
 */
#include "SystemInfoPosix.h"

#include "ProcFilePosix.h"
#include "SystemTexts.h"
#include "settings/FileStore.h"

namespace platform {

ProcMemoryInfo::ProcMemoryInfo(std::string meminfoPath)
    : m_path(std::move(meminfoPath))
    , m_proc(std::make_unique<ProcFile>(m_path))
{
}

ProcMemoryInfo::~ProcMemoryInfo() = default;

MemoryStatus ProcMemoryInfo::status()
{
    std::string text;
    const bool read = m_proc->isOpen() ? m_proc->read(text) : readWholeFile(m_path, text) == ReadStatus::Ok;
    if (!read)
        return {};
    const auto info = parseMemInfo(text);
    if (!info || info->totalBytes == 0)
        return {};
    const std::uint64_t used = info->totalBytes - info->availableBytes;
    // Half the total is added to round to the nearest percent: 625 used of 1000 gives 63.
    const auto load = static_cast<std::uint32_t>((used * 100 + info->totalBytes / 2) / info->totalBytes);
    return { load, info->totalBytes };
}

} // namespace platform
