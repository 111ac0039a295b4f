// The user's regional formats: the short date and the long time that the
// program shows and stores, as UTF-8 text. Time zone names are never part of
// them.
#pragma once

#include "clock/Clock.h"

#include <string>

namespace platform {

class DateTimeFormat {
public:
    virtual ~DateTimeFormat() = default;
    virtual std::string shortDate(TimePoint moment) const = 0;
    virtual std::string longTime(TimePoint moment) const = 0;
};

} // namespace platform
