/*
 * Checks what the main window's buttons and menu items start or open, then how the real program
 * starter finds and runs a tool. The window tests click or trigger a child found by object name
 * and compare the lists of started tools and opened addresses that the fake launcher recorded. The
 * starter tests write small shell scripts into temporary folders and count the lines these leave
 * in marker files. The last test joins both halves: a real window over a real starter that has
 * nothing to find.
 */
#include "clock/SecondTimer.h"
#include "forms/Unit1.h"
#include "forms/WebLinks.h"
#include "platform/LauncherQt.h"
#include "support/Fakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::Tool;

// Lets a Tool be stored in a QTest data column and fetched again by type.
Q_DECLARE_METATYPE(platform::Tool)

namespace {

// A stand-in tool: a script that appends its process id to `marker`.
void makeTool(const QString &folder, const QString &name, const QString &marker)
{
    QFile f(folder + "/" + name);
    // QVERIFY returns on failure, so this helper has to return void.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each run appends exactly one line, so the line count of the marker is the number of runs.
    // The quotes keep a path with spaces in one piece.
    f.write(QString("#!/bin/sh\necho $$ >> '%1'\n").arg(marker).toUtf8());
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

// A file that cannot be opened counts as 0 lines, so a marker can be polled before its script has
// created it.
int linesIn(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

} // namespace

class TestLaunchers : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function and each data row, so the recorded lists start empty
        // every time.
        m_services = std::make_unique<FakeServices>();
        m_window = std::make_unique<TQuillmere>(m_services->services);
    }

    void cleanup()
    {
        // The window was built on the services, so it goes first.
        m_window.reset();
        m_services.reset();
    }

    void buttonsStartTheirTool_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Tool>("tool");
        QTest::newRow("Explorer") << "Explorer" << Tool::FileManager;
        QTest::newRow("Calculator") << "Calculator" << Tool::Calculator;
        QTest::newRow("cmd") << "cmd" << Tool::CommandPrompt;
        QTest::newRow("SReestr") << "SReestr" << Tool::RegistryEditor;
        QTest::newRow("Notepad") << "Notepad" << Tool::TextEditor;
    }

    void buttonsStartTheirTool()
    {
        QFETCH(QString, button);
        QFETCH(Tool, tool);
        auto *b = m_window->findChild<QPushButton *>(button);
        b->click();
        b->click(); // two clicks, two copies
        // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(m_services->launcher.started, (std::vector<Tool> { tool, tool }));
        QVERIFY(m_services->launcher.opened.empty());
    }

    void itemsOpenTheirAddress_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("address");
        QTest::newRow("N3") << "N3" << QString::fromLatin1(weblinks::DeveloperPage.data());
        QTest::newRow("N17 as N3") << "N17" << QString::fromLatin1(weblinks::DeveloperPage.data());
        QTest::newRow("Email1") << "Email1"
                                << "mailto:dunvarrow@example.com";
        QTest::newRow("N18 as Email1") << "N18"
                                       << "mailto:dunvarrow@example.com";
        for (const auto &link : weblinks::Sites) {
            const QString item = QString::fromLatin1(link.item.data(), link.item.size());
            QTest::newRow(qPrintable(item)) << item << QString::fromLatin1(link.address.data(), link.address.size());
        }
    }

    void itemsOpenTheirAddress()
    {
        QFETCH(QString, item);
        QFETCH(QString, address);
        m_window->findChild<QAction *>(item)->trigger();
        QCOMPARE(m_services->launcher.opened, std::vector<std::string> { address.toStdString() });
        QVERIFY(m_services->launcher.started.empty());
    }

    void everySiteHasItsOwnAddress()
    {
        QSet<std::string_view> seen;
        for (const auto &link : weblinks::Sites) {
            QVERIFY(link.address.starts_with("http://"));
            seen.insert(link.address);
        }
        // The set drops repeats, so two sites sharing an address would add only one to this
        // number.
        QCOMPARE(seen.size(), 27);
        QCOMPARE(weblinks::Sites.front().address, "http://www.microsoft.com/rus/");
    }

    void helpDoesNothing()
    {
        m_window->findChild<QAction *>("N4")->trigger();
        QVERIFY(m_services->launcher.started.empty() && m_services->launcher.opened.empty());
    }

    void enterAfterStartUpStartsTheCalculator()
    {
        m_window->show();
        // Without an active window there may be no focus widget to receive the key.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_services->launcher.started, std::vector<Tool> { Tool::Calculator });
    }

    // The real starter: the first candidate found in the search folders runs,
    // detached, once per call; with none installed nothing happens.
    void realStarterRunsTheFirstCandidateFound()
    {
        QTemporaryDir tools;
        const QString marker = tools.filePath("started");
        const QStringList candidates = QtProgramStarter::candidates(Tool::Calculator);
        QVERIFY(candidates.size() >= 2);
        makeTool(tools.path(), candidates.last(), tools.filePath("wrong"));
        // The first candidate stays uninstalled, so the starter has to pass over it. With exactly
        // two candidates, last() and at(1) are the same file, and this call overwrites the script
        // that wrote to "wrong".
        makeTool(tools.path(), candidates.at(1), marker);

        QtProgramStarter starter({ tools.path() });
        starter.start(Tool::Calculator);
        starter.start(Tool::Calculator);
        // The scripts run detached, so their lines may arrive after start() has returned.
        QTRY_COMPARE(linesIn(marker), 2);
        QCOMPARE(linesIn(tools.filePath("wrong")), 0);
    }

    // A tool planted in the working folder never runs, whatever PATH says:
    // only its absolute entries are searched.
    void toolsAreNotTakenFromTheWorkingFolder()
    {
        QTemporaryDir work, tools;
        const QString name = QtProgramStarter::candidates(Tool::Calculator).first();
        makeTool(work.path(), name, work.filePath("planted"));
        makeTool(tools.path(), name, tools.filePath("started"));
        // PATH and the working folder belong to the whole process, so both are put back at the end
        // for later tests.
        const QByteArray oldPath = qgetenv("PATH");
        const QString oldWorking = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // Splits into ".", an empty entry, "bin", the tools folder, "relative/bin" and another
        // empty entry. Only the tools folder is absolute, so it alone must remain, without stray
        // colons.
        qputenv("PATH", ".::bin:" + tools.path().toUtf8() + ":relative/bin:");
        platform::keepAbsoluteSearchPath();
        QCOMPARE(qgetenv("PATH"), tools.path().toUtf8());
        QtProgramStarter().start(Tool::Calculator);
        QTRY_COMPARE(linesIn(tools.filePath("started")), 1);
        QCOMPARE(linesIn(work.filePath("planted")), 0);
        qputenv("PATH", oldPath);
        QDir::setCurrent(oldWorking);
    }

    // With none of the candidates installed, a click starts nothing and the
    // window stays as it was: no error, no message.
    void missingToolChangesNothingInTheWindow()
    {
        QTemporaryDir empty;
        // Searching only an empty folder keeps tools installed on the machine from being found.
        QtProgramStarter starter({ empty.path() });
        FakeServices s;
        const platform::Services services { s.clock, s.formats, s.keyState, starter, s.launcher, s.memory, s.disks,
            s.facts, s.numbers, s.folder.path().toStdString(), s.services.makeCdDevice };
        TQuillmere window(services);
        window.findChild<SecondTimer *>("Timer1")->stop(); // nothing else may change the picture
        window.show();
        const QPixmap before = window.grab();
        for (const char *name : { "Calculator", "cmd", "SReestr", "Notepad" })
            window.findChild<QPushButton *>(name)->click();
        // Leaves time for a late message box or repaint to show up before the checks.
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(window.grab().toImage(), before.toImage());
    }

private:
    // Members are destroyed in reverse order, so the services must stay declared before the
    // window.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<TQuillmere> m_window;
};

QTEST_MAIN(TestLaunchers)
#include "tst_launchers.moc"
