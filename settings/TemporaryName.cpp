/*
 * Makes and recognises the names of the files that stand beside a file while it is replaced.
 * freshName and hasShape build and test the same layout from the same constants, so a change to
 * one of these affects both sides. The four public functions only choose the suffix.
 */
#include "TemporaryName.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace platform {
namespace {

constexpr std::string_view Infix = ".quillmere-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::string_view BackupSuffix = ".bak";
constexpr std::size_t Digits = 16;
constexpr char Hex[] = "0123456789abcdef";

std::string freshName(std::string_view name, std::string_view suffix)
{
    static std::mutex lock;
    // Seeded once, on first use, from two device draws, the first shifted into the upper half.
    // Later draws change the generator's state, hence the lock.
    static std::mt19937_64 random { [] {
        std::random_device device;
        return (std::uint64_t { device() } << 32) ^ device();
    }() };
    std::uint64_t bits = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        bits = random();
    }
    std::string out(name);
    out += Infix;
    for (std::size_t i = 0; i < Digits; ++i, bits >>= 4)
        out += Hex[bits & 0xF];
    out += suffix;
    return out;
}

bool hasShape(std::string_view candidate, std::string_view name, std::string_view suffix)
{
    // The length is compared first, so that the substr positions after it lie inside the
    // candidate.
    if (candidate.size() != name.size() + Infix.size() + Digits + suffix.size()
        || candidate.substr(0, name.size()) != name || candidate.substr(name.size(), Infix.size()) != Infix
        || candidate.substr(candidate.size() - suffix.size()) != suffix)
        return false;
    const std::string_view digits = candidate.substr(name.size() + Infix.size(), Digits);
    // Hex has only lower-case letters, so a name with "A" to "F" here is refused.
    return digits.find_first_not_of(Hex) == std::string_view::npos;
}

} // namespace

std::string temporaryNameFor(std::string_view name)
{
    return freshName(name, TemporarySuffix);
}

bool isTemporaryNameOf(std::string_view candidate, std::string_view name)
{
    return hasShape(candidate, name, TemporarySuffix);
}

std::string backupNameFor(std::string_view name)
{
    return freshName(name, BackupSuffix);
}

bool isBackupNameOf(std::string_view candidate, std::string_view name)
{
    return hasShape(candidate, name, BackupSuffix);
}

} // namespace platform
