#include "Startup.h"

#include "Application.h"
#include "Fonts.h"
#include "WindowSet.h"
#include "forms/Unit1.h"
#include "platform/NativeServices.h"

#include <QIcon>
#include <QTimer>

int runQuillmere(int &argc, char **argv, const std::function<void(TQuillmere &)> &onShown)
{
    Application app(argc, argv);
    QIcon icon(QStringLiteral(":/icons/quillmere-16.png"));
    icon.addFile(QStringLiteral(":/icons/quillmere-32.png"));
    app.setWindowIcon(icon);
    fonts::installSubstitutions();

    const auto native = platform::makeNativeServices();
    WindowSet windows(native->services());
    windows.main().show();
    if (onShown)
        QTimer::singleShot(0, &windows.main(), [&windows, &onShown] { onShown(windows.main()); });
    return app.exec();
}
