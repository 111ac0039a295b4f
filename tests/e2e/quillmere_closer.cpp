// Quillmere's own start-up routine, whose main window closes itself through
// the normal closing path (prog.ini is written) a given time after it is
// shown: a user's click on the close button, where nothing outside the
// program can click (a Wayland compositor without input devices). Before
// that, it may grow, as a user's resize would make it.
//   QUILLMERE_CLOSE_AFTER_MS   milliseconds after showing (default 4000)
//   QUILLMERE_GROW_BY          "W,H": pixels to add to the window's width
//                              and height half-way to closing
#include "app/Startup.h"
#include "forms/Unit1.h"

#include <QTimer>

int main(int argc, char **argv)
{
    const int after = qEnvironmentVariableIntValue("QUILLMERE_CLOSE_AFTER_MS");
    const QStringList grow = qEnvironmentVariable("QUILLMERE_GROW_BY").split(',');
    return runQuillmere(argc, argv, [after, grow](TQuillmere &window) {
        const int close = after > 0 ? after : 4000;
        if (grow.size() == 2) {
            QTimer::singleShot(close / 2, &window, [&window, grow] {
                window.resize(window.width() + grow[0].toInt(), window.height() + grow[1].toInt());
            });
        }
        QTimer::singleShot(close, &window, [&window] { window.close(); });
    });
}
