#include "DisplayChoice.h"

#include "platform/StartMessage.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// The value of a Qt option given as "-name value" or "--name value", or null.
const char *optionValue(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// Read by the message handler, which cannot carry state of its own.
const DisplayChoice *g_choice = nullptr;
QtMessageHandler g_previousHandler = nullptr;
// What Qt says while it starts is held back: if it fails, the program's
// report says all a user needs; if it starts, the messages go out as usual.
std::vector<DisplayChoice::QtMessage> g_held;
// Qt calls the handler from whichever of its threads speaks.
std::mutex g_heldMutex;

void reportFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const std::lock_guard lock(g_heldMutex);
    if (!g_choice) {
        // The guard ended while this message waited for the lock.
        qt_message_output(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        g_held.push_back({ context.category ? context.category : "", message, type });
        return;
    }
    platform::showStartMessage(g_choice->startFailure(g_held, message), platform::StartMessage::Error);
    std::_Exit(1);
}

bool says(const std::vector<DisplayChoice::QtMessage> &messages, const char *words)
{
    return std::any_of(messages.begin(), messages.end(),
        [words](const DisplayChoice::QtMessage &m) { return m.text.contains(QLatin1String(words)); });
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
    const char *displayArgument = optionValue(argc, argv, "display");
    m_x11Display = isSet(displayArgument) ? displayArgument
        : isSet(environment.x11Display)   ? environment.x11Display
                                          : "";
    // libwayland's own default when WAYLAND_DISPLAY is not set.
    m_waylandDisplay = isSet(environment.waylandDisplay) ? environment.waylandDisplay : "wayland-0";
    const char *platformArgument = optionValue(argc, argv, "platform");
    if (isSet(platformArgument)) {
        m_chosenPlatform = platformArgument;
        m_chosenBy = "-platform";
    } else if (isSet(environment.qpaPlatform)) {
        m_chosenPlatform = environment.qpaPlatform;
        m_chosenBy = "QT_QPA_PLATFORM";
    } else {
#ifdef Q_OS_WIN
        // Windows has one desktop, always there: Qt's own platform stands.
        m_chosenPlatform = "windows";
        m_chosenBy = "Qt";
#else
        if (!m_x11Display.empty()) {
            // X11 first (DISPLAY, or -display), even in a Wayland session;
            // Wayland only if X11 fails.
            m_platforms = isSet(environment.waylandDisplay) ? "xcb;wayland" : "xcb";
        } else if (isSet(environment.waylandDisplay)) {
            m_platforms = "wayland";
        } else {
            m_failure = m_program + ": no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
        }
        m_chosenPlatform = m_platforms;
        m_chosenBy = "the program";
#endif
    }
    if (!m_platforms.empty()) {
        m_argv.push_back(m_platformFlag.data());
        m_argv.push_back(m_platforms.data());
    }
    m_argc = static_cast<int>(m_argv.size());
    m_argv.push_back(nullptr);
}

std::string DisplayChoice::startFailure(const std::vector<QtMessage> &said, const QString &fatal) const
{
    // The connection itself failed: the display is named, nothing else is
    // needed. Qt's plugins say so in these words (xcb and Wayland).
    if (says(said, "could not connect to display") && !m_x11Display.empty())
        return m_program + ": cannot open the display " + m_x11Display + "\n";
    if (says(said, "Failed to create wl_display"))
        return m_program + ": cannot open the display " + m_waylandDisplay + "\n";
    // Anything else: Qt's own words, after the platform and who chose it.
    std::string report
        = m_program + ": Qt cannot start the platform \"" + m_chosenPlatform + "\" (chosen by " + m_chosenBy + "):\n";
    for (const QtMessage &m : said) {
        if (!m.category.empty() && m.category != "default")
            report += m.category + ": ";
        report += m.text.toStdString() + "\n";
    }
    report += fatal.toStdString();
    if (report.back() != '\n')
        report += '\n';
    return report;
}

DisplayChoice::FatalGuard::FatalGuard(const DisplayChoice &choice)
{
    g_choice = &choice;
    g_previousHandler = qInstallMessageHandler(reportFatal);
}

DisplayChoice::FatalGuard::~FatalGuard()
{
    const std::lock_guard lock(g_heldMutex);
    qInstallMessageHandler(g_previousHandler);
    for (const QtMessage &m : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        g_previousHandler(m.type, context, m.text);
    }
    g_held.clear();
    g_previousHandler = nullptr;
    g_choice = nullptr;
}
