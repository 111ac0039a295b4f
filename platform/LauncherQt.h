// Starting tools and opening addresses with Qt (QProcess::startDetached,
// QDesktopServices::openUrl, which uses ShellExecute on Windows). The tools
// are the desktop's counterparts of the Windows tools; on Windows the
// backend's own starter starts the system's tools instead.
#pragma once

#include "Launcher.h"

#include <QStringList>

class QtProgramStarter final : public platform::ProgramStarter {
public:
    // Each tool is looked for in `searchFolders`, or on PATH when that is
    // empty; the first candidate found is started.
    explicit QtProgramStarter(QStringList searchFolders = {});

    void start(platform::Tool tool) override;

    // The candidates for a tool, in the order they are tried.
    static QStringList candidates(platform::Tool tool);

private:
    QStringList m_searchFolders;
};

class QtAddressOpener final : public platform::AddressOpener {
public:
    void open(const std::string &address) override;
};
