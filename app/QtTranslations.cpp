#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qttranslations {

void install(QCoreApplication &app)
{
    using namespace Qt::StringLiterals;
    const QString folders[] { QCoreApplication::applicationDirPath() + "/translations"_L1,
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
    auto *translator = new QTranslator(&app);
    for (const QString &folder : folders) {
        if (translator->load(QLocale::system(), u"qtbase"_s, u"_"_s, folder)) {
            app.installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace qttranslations
