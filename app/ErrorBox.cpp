/*
 * Derives the title and the final text of an error box from plain strings, keeping no state.
 */
#include "ErrorBox.h"

namespace errorbox {

QString applicationTitle(const QString &executablePath)
{
    // With no slash, lastIndexOf gives -1, so mid(0) keeps the whole name.
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString messageText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace errorbox
