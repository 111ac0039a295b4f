// Short date and long time in the formats of the user's LC_TIME locale
// (nl_langinfo D_FMT and T_FMT), in local time.
#pragma once

#include "DateTimeFormat.h"

#include <locale.h>

namespace platform {

class PosixDateTimeFormat final : public DateTimeFormat {
public:
    PosixDateTimeFormat();
    ~PosixDateTimeFormat() override;
    PosixDateTimeFormat(const PosixDateTimeFormat &) = delete;
    PosixDateTimeFormat &operator=(const PosixDateTimeFormat &) = delete;

    std::string shortDate(TimePoint moment) const override;
    std::string longTime(TimePoint moment) const override;

private:
    std::string format(const std::string &pattern, TimePoint moment) const;

    locale_t m_locale;
    std::string m_datePattern;
    std::string m_timePattern;
};

} // namespace platform
