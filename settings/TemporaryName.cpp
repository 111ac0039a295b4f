#include "TemporaryName.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace platform {
namespace {

constexpr std::string_view Infix = ".quillmere-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t Digits = 16;
constexpr char Hex[] = "0123456789abcdef";

} // namespace

std::string temporaryNameFor(std::string_view name)
{
    static std::mutex lock;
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
    out += Suffix;
    return out;
}

bool isTemporaryNameOf(std::string_view candidate, std::string_view name)
{
    if (candidate.size() != name.size() + Infix.size() + Digits + Suffix.size()
        || candidate.substr(0, name.size()) != name || candidate.substr(name.size(), Infix.size()) != Infix
        || candidate.substr(candidate.size() - Suffix.size()) != Suffix)
        return false;
    const std::string_view digits = candidate.substr(name.size() + Infix.size(), Digits);
    return digits.find_first_not_of(Hex) == std::string_view::npos;
}

} // namespace platform
