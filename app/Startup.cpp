#include "Startup.h"

#include "Application.h"
#include "Fonts.h"
#include "WindowSet.h"
#include "forms/Unit1.h"
#include "platform/NativeServices.h"
#include "platform/qt/AudioOutputLoader.h"
#include "platform/qt/QtLauncher.h"
#include "platform/qt/X11Display.h"

#include <QIcon>
#include <QPixmap>

int runQuillmere(int &argc, char **argv, const std::function<void(TQuillmere &)> &onShown)
{
    Application app(argc, argv);
    // Pixmaps rather than files: a file name makes QIcon look for icon
    // engine plugins first, which costs more than decoding two small PNGs.
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/quillmere-16.png"), "PNG"));
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/quillmere-32.png"), "PNG"));
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/quillmere-64.png"), "PNG"));
    app.setWindowIcon(icon);
    fonts::installSubstitutions();

    const auto native = platform::makeNativeServices(qtX11Display());
    QtProgramStarter toolkitPrograms;
    platform::ProgramStarter &programs = native->programs() ? *native->programs() : toolkitPrograms;
    QtAddressOpener addresses;
    const platform::Services services { native->clock(), native->formats(), native->keyState(), programs, addresses,
        native->memory(), native->disks(), native->facts(), native->numbers(), native->executableFolder(),
        [&native] { return native->makeCdDevice(loadableAudioOutput()); } };
    WindowSet windows(services);
    windows.main().show();
    if (onShown)
        onShown(windows.main());
    return app.exec();
}
