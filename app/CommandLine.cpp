#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// The options QGuiApplication, QApplication and their platform plugins take
// out of the command line themselves: accepted here, left for Qt to act on.
const QStringList QtOptionsWithValue { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "qmljsdebugger", "display", "name", "visual",
    "geometry", "icon", "title" };
const QStringList QtFlags { "reverse", "widgetcount", "testability", "nograb", "dograb" };

// The platform plugins the build can start: the Windows build ships the
// Windows one alone.
#ifdef Q_OS_WIN
constexpr auto Platforms = "windows";
#else
constexpr auto Platforms = "xcb, wayland, offscreen...";
#endif

QString helpText(const std::string &settingsPath)
{
    QString text = QStringLiteral(
        "Usage: Quillmere [options]\n"
        "Quillmere " QUILLMERE_VERSION ": the date and time, a launch counter and a launcher in one window.\n"
        "\n"
        "Options:\n"
        "  -h, --help            Show this help and end.\n"
        "  -v, --version         Show the program's version and end.\n"
        "\n"
        "Qt's own options are understood as well, among them:\n"
        "  -platform NAME        The platform plugin to start (%1).\n"
        "  -style NAME           The widget style.\n"
        "  -reverse              Lay the windows out from right to left.\n")
                       .arg(QLatin1String(Platforms));
#ifndef Q_OS_WIN
    text += QStringLiteral("  -display NAME         The X display to use instead of DISPLAY.\n");
#endif
    text += QStringLiteral("\n"
                           "The run count, the last closing time and the window's place are kept in\n"
                           "  %1\n")
                .arg(QString::fromStdString(settingsPath));
    return text;
}

// Why the command line was refused, naming an unknown option as it was
// typed ("--bogus", not Qt's "bogus").
QString refusal(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        QString name = argument.section(u'=', 0, 0);
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        if (argument.startsWith(u'-') && name == unknown.first())
            return QStringLiteral("unknown option %1").arg(argument.section(u'=', 0, 0));
    }
    return parser.errorText();
}

// "/?", Windows' own way to ask a program how it is used; elsewhere it is
// a path like any other.
bool asksWindowsWay(const QStringList &positional)
{
#ifdef Q_OS_WIN
    return positional.contains(QStringLiteral("/?"));
#else
    Q_UNUSED(positional);
    return false;
#endif
}

} // namespace

CommandLine::CommandLine(int argc, char **argv, const std::function<std::string()> &settingsPath)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words ("-platform"), so are ours then.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { "h", "help", "?" });
    const QCommandLineOption version(QStringList { "v", "version" });
    parser.addOption(help);
    parser.addOption(version);
    for (const QString &name : QtOptionsWithValue)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString &name : QtFlags)
        parser.addOption(QCommandLineOption(name));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty())
        arguments << QStringLiteral("Quillmere");

    // Arguments that are not options (a file dropped on the program's icon)
    // are passed over, as the program opens no files.
    if (!parser.parse(arguments)) {
        m_request = Request::Refused;
        m_text = QStringLiteral("Quillmere: %1\nTry \"Quillmere --help\" for the options.\n")
                     .arg(refusal(parser, arguments))
                     .toStdString();
    } else if (parser.isSet(help) || asksWindowsWay(parser.positionalArguments())) {
        m_request = Request::Help;
        m_text = helpText(settingsPath()).toStdString();
    } else if (parser.isSet(version)) {
        m_request = Request::Version;
        m_text = "Quillmere " QUILLMERE_VERSION "\n";
    }
}
