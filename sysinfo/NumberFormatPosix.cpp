/*
 * Copies the named locale's thousands separator at construction; if the locale cannot be opened,
 * the member stays as initialised.
 */
#include "SystemInfoPosix.h"

#include <langinfo.h>

namespace platform {

PosixNumberFormat::PosixNumberFormat(const std::string &localeName)
{
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (!locale)
        return;
    m_separator = ::nl_langinfo_l(THOUSEP, locale);
    ::freelocale(locale);
}

} // namespace platform
