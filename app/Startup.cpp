#include "Startup.h"

#include "Application.h"
#include "CommandLine.h"
#include "DisplayChoice.h"
#include "Fonts.h"
#include "NativeServices.h"
#include "QtTranslations.h"
#include "WindowSet.h"
#include "cd/AudioOutputLoader.h"
#include "controls/Pictures.h"
#include "forms/Unit1.h"
#include "platform/ExecutablePath.h"
#include "platform/FontCatalogue.h"
#include "platform/Launcher.h"
#include "platform/LauncherQt.h"
#include "platform/StartMessage.h"
#include "platform/X11Display.h"
#include "platform/X11EventFeed.h"

#include <QIcon>

#include <optional>

int runQuillmere(int &argc, char **argv, const std::function<void(TQuillmere &)> &onShown)
{
    const CommandLine commandLine(
        argc, argv, [] { return platform::besideExecutable(platform::executableFolder(), "prog.ini"); });
    if (commandLine.request() != CommandLine::Request::Run) {
        const bool shown = platform::showStartMessage(commandLine.text(),
            commandLine.request() == CommandLine::Request::Refused ? platform::StartMessage::Error
                                                                   : platform::StartMessage::Information);
        // An answer that could not be written is a failure, as it is for
        // any command-line tool.
        return shown || commandLine.status() != 0 ? commandLine.status() : 1;
    }
    DisplayChoice display(argc, argv, DisplayChoice::fromProcess());
    if (!display.failure().empty()) {
        platform::showStartMessage(display.failure(), platform::StartMessage::Error);
        return 1;
    }
    // Before any thread runs: the environment is not safe to change later.
    platform::keepAbsoluteSearchPath();
    platform::FontCatalogueLoad fontCatalogue;
    // The menu bar is the window's own (it wraps its titles onto rows):
    // Qt need not ask the session bus for a desktop's global menu first.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    std::optional<DisplayChoice::FatalGuard> fatalGuard(std::in_place, display);
    Application app(display.argc(), display.argv());
    fatalGuard.reset();
    qttranslations::install(app);
    // Pixmaps rather than files: a file name makes QIcon look for icon
    // engine plugins first, and raw pixels need no decoder.
    QIcon icon;
    for (const int size : { 16, 32, 64 })
        icon.addPixmap(pictures::readRgba(QStringLiteral(":/icons/quillmere-%1.rgba").arg(size), QSize(size, size)));
    app.setWindowIcon(icon);

    const auto native = platform::makeNativeServices(qtX11Display());
    // Num Lock kept current from the X server's events, not asked each second.
    std::optional<X11EventFeed> x11Events;
    if (auto receiver = native->followX11Events())
        x11Events.emplace(std::move(receiver));
    QtProgramStarter toolkitPrograms;
    platform::ProgramStarter &programs = native->programs() ? *native->programs() : toolkitPrograms;
    QtAddressOpener addresses;
    const platform::Services services { native->clock(), native->formats(), native->keyState(), programs, addresses,
        native->memory(), native->disks(), native->facts(), native->numbers(), native->executableFolder(),
        [&native] { return native->makeCdDevice(loadableAudioOutput()); } };
    fontCatalogue.wait();
    fonts::installStandIns();
    std::optional<WindowSet> windows;
    {
        const fonts::StandInFaces faces;
        windows.emplace(services);
    }
    windows->main().show();
    if (onShown)
        onShown(windows->main());
    return app.exec();
}
