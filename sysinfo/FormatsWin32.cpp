/*
 * Gives dates, times and the thousands separator in the user's regional settings, as UTF-8. Dates
 * and times first pass through localTime, which turns a moment into local calendar fields. Each
 * result is fetched into a fixed buffer, and a failed call gives an empty string.
 */
#include "SystemInfoWin32.h"

#include "settings/WideTextWin32.h"

#include <windows.h>

namespace platform {
namespace {

SYSTEMTIME localTime(TimePoint moment)
{
    // FILETIME counts 100-nanosecond steps from 1601-01-01.
    constexpr long long UnixEpochAsFileTime = 116444736000000000LL;
    // The count is taken as microseconds, ten steps each: one second after the Unix epoch adds
    // 10,000,000.
    const long long ticks = moment.time_since_epoch().count() * 10 + UnixEpochAsFileTime;
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc {}, local {};
    FileTimeToSystemTime(&file, &utc);
    // The null argument means the system's current time zone; if the conversion fails, the UTC
    // fields are used.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return utc;
    return local;
}

} // namespace

std::string Win32DateTimeFormat::shortDate(TimePoint moment) const
{
    const SYSTEMTIME time = localTime(moment);
    wchar_t text[128];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, 128, nullptr);
    // n includes the terminating null, so 1 means empty text and 0 a failure.
    return n > 1 ? toUtf8({ text, static_cast<std::size_t>(n - 1) }) : std::string();
}

std::string Win32DateTimeFormat::longTime(TimePoint moment) const
{
    const SYSTEMTIME time = localTime(moment);
    wchar_t text[128];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, text, 128);
    return n > 1 ? toUtf8({ text, static_cast<std::size_t>(n - 1) }) : std::string();
}

std::string Win32NumberFormat::thousandsSeparator() const
{
    wchar_t text[8];
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, text, 8);
    return n > 1 ? toUtf8({ text, static_cast<std::size_t>(n - 1) }) : std::string();
}

} // namespace platform
