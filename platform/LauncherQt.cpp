#include "LauncherQt.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using platform::Tool;

namespace {

struct ToolCandidates {
    Tool tool;
    const char *programs; // blank-separated, in the order they are tried
};

// The desktop's counterparts of the Windows tools. The file manager is the
// desktop's default opener showing the home folder; the settings editor
// stands in for the registry editor.
constexpr ToolCandidates Table[] = {
    { Tool::FileManager, "" },
    { Tool::Calculator, "gnome-calculator kcalc qalculate-qt qalculate-gtk galculator mate-calc xcalc" },
    { Tool::CommandPrompt,
        "x-terminal-emulator gnome-terminal konsole xfce4-terminal mate-terminal lxterminal qterminal xterm" },
    { Tool::RegistryEditor, "dconf-editor gconf-editor" },
    { Tool::TextEditor, "gnome-text-editor gedit kate kwrite mousepad featherpad pluma xed leafpad" },
};

} // namespace

QtProgramStarter::QtProgramStarter(QStringList searchFolders)
    : m_searchFolders(std::move(searchFolders))
{
}

QStringList QtProgramStarter::candidates(Tool tool)
{
    for (const auto &entry : Table) {
        if (entry.tool == tool)
            return QString::fromLatin1(entry.programs).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

void QtProgramStarter::start(Tool tool)
{
    const QStringList programs = candidates(tool);
    if (programs.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath()));
        return;
    }
    for (const QString &name : programs) {
        const QString path = QStandardPaths::findExecutable(name, m_searchFolders);
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {}, QDir::homePath());
            return;
        }
    }
}

void QtAddressOpener::open(const std::string &address)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
