// The standard error box: how an error that ended a handler is shown.
#pragma once

#include <QString>

namespace errorbox {

// The application's title: the executable's file name without its folder,
// cut at its first full stop, every character after the first in lower case.
QString applicationTitle(const QString &executablePath);

// The text shown for an error message: a full stop is added when the last
// character sorts after the full stop (so "Failed." and "Done!" stay as they
// are, while "Unable to write to /x/prog.ini" gets one).
QString messageText(const QString &message);

} // namespace errorbox
