// prog.ini survives a crash at any moment of the closing path, and a full
// disk: it is always complete, with the old or the new values.
//
// The test runs itself as a child (--write-loop FOLDER) that makes the main
// window on prog.ini in FOLDER and runs its closing path (all seven writes)
// again and again, and kills that child with SIGKILL at random moments.
#include "forms/Unit1.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"
#include "support/Fakes.h"
#include "support/Files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray OldFile = "[START]\nCountStart=41\nLastDate=2026-01-01\nLastTime=00:00:00\n"
                           "[Quillmere]\nTop=10\nLeft=20\nWidth=600\nHeight=400\n";

// Complete: every key there, each in its section, and the count either the
// old one or the new one.
bool completeWithOldOrNew(const QByteArray &bytes)
{
    const platform::IniDocument doc(std::string_view(bytes.constData(), bytes.size()));
    for (const char *key : { "CountStart", "LastDate", "LastTime" }) {
        if (!doc.value("START", key))
            return false;
    }
    for (const char *key : { "Top", "Left", "Width", "Height" }) {
        if (!doc.value("Quillmere", key))
            return false;
    }
    const std::string count = *doc.value("START", "CountStart");
    return count == "41" || count == "42";
}

int writeLoop(int argc, char **argv, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeServices fakes;
    fakes.clock.step = std::chrono::seconds(1); // each write has a new time
    const platform::Services services { fakes.clock, fakes.formats, fakes.keyState, fakes.launcher, fakes.launcher,
        fakes.memory, fakes.disks, fakes.facts, fakes.numbers, folder.toStdString(), fakes.services.makeCdDevice };
    TQuillmere window(services);
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        window.FormClose();
}

} // namespace

class TestCrashWrite : public QObject {
    Q_OBJECT

private slots:
    void survivesAThousandKills()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath("prog.ini");
        int killedWhileWriting = 0;
        // A killed child cannot remove its own temporary folders: they are
        // made inside this test's, which goes with the test.
        QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
        childEnvironment.insert(QStringLiteral("TMPDIR"), folder.path());
        for (int run = 0; run < 1000; ++run) {
            QFile::remove(ini);
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(OldFile);
            f.close();

            QProcess child;
            child.setProcessEnvironment(childEnvironment);
            child.start(QCoreApplication::applicationFilePath(), { "--write-loop", folder.path() });
            QVERIFY(child.waitForReadyRead(10000));
            QThread::usleep(QRandomGenerator::global()->bounded(12000));
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(5000));

            const QByteArray after = contents(ini);
            QVERIFY2(completeWithOldOrNew(after), qPrintable(QString("run %1:\n%2").arg(run).arg(after)));
            killedWhileWriting += after != OldFile;
        }
        qInfo("1000 kills survived; %d of them after the first write", killedWhileWriting);
        // Most kills land among the writes, not before them.
        QVERIFY(killedWhileWriting > 500);
    }

    // A disk with no room left: the write fails with the designed error and
    // the old file is left as it was, with no temporary file beside it.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir folder;
        const bool mounted = ::mount("tmpfs", folder.path().toLocal8Bit(), "tmpfs", 0, "size=16k") == 0;
        const QString ini = folder.filePath("prog.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(OldFile);
        f.close();
        if (mounted) {
            QFile filler(folder.filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) { }
            filler.close();
        }

        // Without the rights to mount a small disk, a file size limit makes
        // the writes fail the same way, in a child process.
        const pid_t pid = fork();
        if (pid == 0) {
            if (!mounted) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit { 64, 64 };
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            platform::IniFile file(ini.toStdString());
            try {
                file.writeInteger("START", "CountStart", 42);
            } catch (const platform::IniWriteError &error) {
                _exit(std::string(error.what()) == "Unable to write to " + ini.toStdString() ? 0 : 2);
            }
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(contents(ini), OldFile);
        const QStringList left = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(left, mounted ? QStringList({ "filler", "prog.ini" }) : QStringList({ "prog.ini" }));
        if (mounted)
            QCOMPARE(::umount(folder.path().toLocal8Bit()), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--write-loop")
        return writeLoop(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestCrashWrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashwrite.moc"
