// The text forms of the system information window's values.
#pragma once

#include <cstdint>
#include <string>

namespace infotexts {

// Physical memory in KB, rounded, digits grouped in thousands with
// `separator`, then " KB" ("523,636 KB"). Zero KB gives only " KB".
std::string memoryTotal(std::uint64_t bytes, const std::string &separator);

// The memory load: the number, a blank and "%" ("37 %").
std::string memoryLoad(std::uint32_t percent);

// A drive's bytes in KB, divided as 64-bit integers (truncating), then two
// blanks and "KB"; a missing drive (-1) reads "0  KB".
std::string driveSpace(std::int64_t bytes);

} // namespace infotexts
