// Quillmere's own start-up routine, whose main window closes itself through
// the normal closing path (prog.ini is written) a given time after it is
// shown: a user's click on the close button, where nothing outside the
// program can click (a Wayland compositor without input devices).
//   QUILLMERE_CLOSE_AFTER_MS   milliseconds after showing (default 4000)
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QTimer>

int main(int argc, char **argv)
{
    const int after = qEnvironmentVariableIntValue("QUILLMERE_CLOSE_AFTER_MS");
    return runQuillmere(argc, argv, [after](TQuillmere &window) {
        QTimer::singleShot(after > 0 ? after : 4000, &window, [&window] { window.close(); });
    });
}
