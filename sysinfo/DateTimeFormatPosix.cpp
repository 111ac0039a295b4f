/*
 * Formats moments with strftime patterns taken from the user's locale. The constructor reads both
 * patterns once and strips their time zone parts; shortDate and longTime then differ only in the
 * pattern they hand to format. The locale handle lives as long as the object, because every
 * formatting call needs it.
 */
#include "DateTimeFormatPosix.h"

#include <ctime>
#include <langinfo.h>

namespace platform {
namespace {

// Drops the time zone conversions (%Z, %z) and the blank before them.
std::string withoutTimeZone(const std::string &pattern)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char c = pattern[i + 1];
            if (c == 'Z' || c == 'z') {
                // The blanks are already in the output by now: "%r %Z" has become "%r " and ends
                // as "%r".
                while (!out.empty() && out.back() == ' ')
                    out.pop_back();
            } else {
                out += pattern.substr(i, 2);
            }
            // Passes over the conversion letter too, so in "%%Z" the Z stays plain text.
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

PosixDateTimeFormat::PosixDateTimeFormat()
{
    m_locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // newlocale fails when the environment names a locale that is not installed; the calls below
    // need a valid handle.
    if (!m_locale)
        m_locale = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    m_datePattern = withoutTimeZone(::nl_langinfo_l(D_FMT, m_locale));
    m_timePattern = withoutTimeZone(::nl_langinfo_l(T_FMT, m_locale));
}

PosixDateTimeFormat::~PosixDateTimeFormat()
{
    ::freelocale(m_locale);
}

std::string PosixDateTimeFormat::format(const std::string &pattern, TimePoint moment) const
{
    const std::time_t t = toTimeT(moment);
    std::tm local {};
    ::localtime_r(&t, &local);
    char buffer[128];
    const std::size_t n = ::strftime_l(buffer, sizeof buffer, pattern.c_str(), &local, m_locale);
    // strftime_l returns 0 when the text does not fit, which gives an empty string.
    return std::string(buffer, n);
}

std::string PosixDateTimeFormat::shortDate(TimePoint moment) const
{
    return format(m_datePattern, moment);
}

std::string PosixDateTimeFormat::longTime(TimePoint moment) const
{
    return format(m_timePattern, moment);
}

} // namespace platform
