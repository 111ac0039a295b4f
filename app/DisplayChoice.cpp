#include "DisplayChoice.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char *value)
{
    return value && *value;
}

// The file name of argv[0], for the line the program prints.
std::string programName(int argc, char **argv)
{
    if (argc < 1 || !isSet(argv[0]))
        return "Quillmere";
    const char *slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

bool platformArgument(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// Read by the message handler, which cannot carry state of its own.
std::string g_fatalLine;
QtMessageHandler g_previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
// What Qt says while it starts is held back: if it fails, the program's one
// line says all a user needs; if it starts, the messages go out as usual.
std::vector<HeldMessage> g_held;

void fatalToLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_held.push_back({ type, context.category ? context.category : "", message });
        return;
    }
    std::fputs(g_fatalLine.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

DisplayChoice::Environment DisplayChoice::fromProcess()
{
    return { std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY") };
}

DisplayChoice::DisplayChoice(int argc, char **argv, const Environment &environment)
    : m_program(programName(argc, argv))
{
    m_argv.assign(argv, argv + argc);
#ifdef Q_OS_WIN
    // Windows has one desktop, always there: Qt's own platform stands.
    constexpr bool qtChooses = true;
#else
    constexpr bool qtChooses = false;
#endif
    const bool userChose = qtChooses || isSet(environment.qpaPlatform) || platformArgument(argc, argv);
    if (userChose) {
        m_displayName = isSet(environment.x11Display) ? environment.x11Display
            : isSet(environment.waylandDisplay)       ? environment.waylandDisplay
                                                      : "";
    } else if (isSet(environment.x11Display)) {
        // X11 first, even in a Wayland session; Wayland only if X11 fails.
        m_displayName = environment.x11Display;
        m_platforms = isSet(environment.waylandDisplay) ? "xcb;wayland" : "xcb";
    } else if (isSet(environment.waylandDisplay)) {
        m_displayName = environment.waylandDisplay;
        m_platforms = "wayland";
    } else {
        m_failure = m_program + ": no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
    }
    if (!m_platforms.empty()) {
        m_argv.push_back(m_platformFlag.data());
        m_argv.push_back(m_platforms.data());
    }
    m_argc = static_cast<int>(m_argv.size());
    m_argv.push_back(nullptr);
}

DisplayChoice::FatalGuard::FatalGuard(const DisplayChoice &choice)
{
    g_fatalLine = choice.m_program + ": cannot open the display"
        + (choice.m_displayName.empty() ? std::string() : " " + choice.m_displayName) + "\n";
    g_previousHandler = qInstallMessageHandler(fatalToLine);
}

DisplayChoice::FatalGuard::~FatalGuard()
{
    qInstallMessageHandler(g_previousHandler);
    for (const HeldMessage &m : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        g_previousHandler(m.type, context, m.text);
    }
    g_held.clear();
    g_previousHandler = nullptr;
}
