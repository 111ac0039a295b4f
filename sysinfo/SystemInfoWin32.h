// The system facts and formats of Windows, each on the Win32 API's
// wide-character calls with UTF-8 at our boundary.
#pragma once

#include "DateTimeFormat.h"
#include "SystemInfo.h"

#include <string>

namespace platform {

class Win32DateTimeFormat final : public DateTimeFormat {
public:
    // The user's own short date and long time formats.
    std::string shortDate(TimePoint moment) const override;
    std::string longTime(TimePoint moment) const override;
};

class Win32NumberFormat final : public NumberFormat {
public:
    std::string thousandsSeparator() const override;
};

class Win32MemoryInfo final : public MemoryInfo {
public:
    MemoryStatus status() override;
};

// Drive 3 is C:, 4 is D:, and so on; no system error box pops up for an
// empty removable drive.
class Win32DiskSpace final : public DiskSpace {
public:
    std::int64_t totalBytes(int drive) override;
    std::int64_t freeBytesForUser(int drive) override;
};

// Keys under HKEY_LOCAL_MACHINE.
class Win32SystemFacts final : public SystemFacts {
public:
    int family() override;
    std::unique_ptr<FactsKey> openKey(const std::string &path) override;
};

} // namespace platform
