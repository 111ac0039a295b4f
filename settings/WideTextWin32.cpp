/*
 * Converts text with the Windows code page calls, each made twice: once to measure and once to
 * fill.
 */
#include "WideTextWin32.h"

#include <windows.h>

namespace platform {

std::wstring toWide(std::string_view utf8)
{
    // The calls treat a length of zero as an error, so empty text never reaches them.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // With an explicit length no terminator is counted, so n is exactly the string's size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string toUtf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

} // namespace platform
