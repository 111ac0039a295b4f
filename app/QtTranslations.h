// Qt's own texts (the colour chooser, the message boxes' buttons, the text
// fields' context menus) in the system's language, as the system's own
// dialogs were on Windows. The program's own texts follow its language
// switch instead.
#pragma once

class QCoreApplication;

namespace qttranslations {

// Loads Qt's translation for the system's user interface languages, from a
// "translations" folder beside the executable (where the Windows zip carries
// them) or else from the system's Qt, and installs it. Without one (an
// English system, the package not installed) Qt keeps its English texts.
void install(QCoreApplication &app);

} // namespace qttranslations
