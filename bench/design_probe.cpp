// The floor that the design itself sets under Quillmere's start-up: its five
// windows made from their definitions, their designed fonts given their
// installed faces and the font catalogue loaded beside the toolkit's start,
// as the program does both, and the main window shown and closed at its
// first frame; nothing of the program behind them (no services, prog.ini,
// clock, CD, translations or placement).
#include "ProbeCommon.h"
#include "app/Fonts.h"
#include "platform/FontCatalogue.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"
#include "ui_Unit4.h"
#include "ui_Unit5.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include <optional>

namespace {

template <typename Ui, typename Window> struct Designed {
    Window window;
    Ui ui;
    Designed() { ui.setupUi(&window); }
};

struct FiveWindows {
    Designed<Ui_TQuillmere, QMainWindow> main;
    Designed<Ui_TTime, QDialog> time;
    Designed<Ui_TInformation, QDialog> information;
    Designed<Ui_TAboutBox, QDialog> about;
    Designed<Ui_TForm5, QDialog> languages;
};

} // namespace

int main(int argc, char **argv)
{
    platform::FontCatalogueLoad fontCatalogue;
    QApplication app(argc, argv);
    fontCatalogue.wait();
    fonts::installStandIns();
    std::optional<FiveWindows> windows;
    {
        const fonts::StandInFaces faces;
        windows.emplace();
    }
    windows->main.window.show();
    new CloseWhenExposed(&windows->main.window);
    return app.exec();
}
