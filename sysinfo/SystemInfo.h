// Facts about the computer for the system information and About windows:
// physical memory, disk space by drive number, and the system facts that
// Windows keeps in the registry.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

struct MemoryStatus {
    std::uint32_t loadPercent = 0; // memory in use, 0 to 100
    std::uint64_t totalBytes = 0; // physical memory
};

class MemoryInfo {
public:
    virtual ~MemoryInfo() = default;
    virtual MemoryStatus status() = 0;
};

// Drives by number: 3 is C, 4 is D, 5 is E. A drive that does not exist or
// cannot be read gives -1.
class DiskSpace {
public:
    virtual ~DiskSpace() = default;
    virtual std::int64_t totalBytes(int drive) = 0;
    virtual std::int64_t freeBytesForUser(int drive) = 0;
};

// A value that exists but is not text, or cannot be fetched.
class FactsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open key of system facts (on Windows, a registry key under
// HKEY_LOCAL_MACHINE); closed when the object goes.
class FactsKey {
public:
    virtual ~FactsKey() = default;
    // The text value `name`, unexpanded, up to its first zero character; a
    // missing value is empty. Throws FactsError with "Invalid data type for
    // '<name>'" for a value of another type and "Failed to get data for
    // '<name>'" for one that cannot be fetched.
    virtual std::string readString(const std::string &name) = 0;
};

class SystemFacts {
public:
    // The operating system families the facts know.
    static constexpr int Windows95Family = 1;
    static constexpr int NtFamily = 2;

    virtual ~SystemFacts() = default;
    virtual int family() = 0;
    // Opens `path` (for example "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")
    // with full access and without creating it; null when it cannot be opened.
    virtual std::unique_ptr<FactsKey> openKey(const std::string &path) = 0;
};

// The user's thousands separator (UTF-8; empty where the user's formats
// group no digits).
class NumberFormat {
public:
    virtual ~NumberFormat() = default;
    virtual std::string thousandsSeparator() const = 0;
};

} // namespace platform
