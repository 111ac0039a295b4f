// UTF-8 at our boundary, UTF-16 for the wide-character Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

} // namespace platform
