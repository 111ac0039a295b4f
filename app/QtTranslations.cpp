#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qttranslations {

bool load(QTranslator &translator, const QStringList &uiLanguages, const QStringList &folders)
{
    using namespace Qt::StringLiterals;
    if (uiLanguages.isEmpty())
        return false;
    // A locale of that one language: QTranslator tries the names of its
    // variants ("de-DE", "de"), never another language, as it would for
    // the system's locale, which walks the whole list.
    const QLocale first(uiLanguages.first());
    if (first.language() == QLocale::English || first.language() == QLocale::C)
        return false;
    for (const QString &folder : folders) {
        if (translator.load(first, u"qtbase"_s, u"_"_s, folder))
            return true;
    }
    return false;
}

void install(QCoreApplication &app)
{
    using namespace Qt::StringLiterals;
    const QStringList folders { QCoreApplication::applicationDirPath() + "/translations"_L1,
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
    auto *translator = new QTranslator(&app);
    if (load(*translator, QLocale::system().uiLanguages(), folders))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace qttranslations
