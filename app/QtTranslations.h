// Qt's own texts (the colour chooser, the message boxes' buttons, the text
// fields' context menus) in the system's language, as the system's own
// dialogs were on Windows. The program's own texts follow its language
// switch instead.
#pragma once

#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace qttranslations {

// Loads into `translator` Qt's translation for the first of `uiLanguages`
// (the user's interface languages, the most wanted first, as BCP 47 names)
// from the first of `folders` that holds one. Only the first language
// counts: an English system whose list also holds German keeps Qt's English
// texts, whichever translations are at hand. False, with nothing loaded,
// for English (Qt's own texts) and where no folder holds the language.
bool load(QTranslator &translator, const QStringList &uiLanguages, const QStringList &folders);

// Loads Qt's translation for the system's user interface language, from a
// "translations" folder beside the executable (where the Windows zip carries
// them) or else from the system's Qt, and installs it. Without one (an
// English system, the package not installed) Qt keeps its English texts.
void install(QCoreApplication &app);

} // namespace qttranslations
