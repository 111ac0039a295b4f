// Bad input from outside: prog.ini files that are huge, binary, have
// enormous values or the wrong line ends; a folder name with Cyrillic letters
// and blanks; missing system files. The program starts, shows what it can
// and goes on.
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Files.h"
#include "sysinfo/SystemInfoPosix.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_errors.clear();
        recordErrors(m_errors);
    }

    void settingsFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QByteArray>("kept"); // old bytes that must still lead the file
        const QRect designed = TQuillmere::DesignedBounds;

        // Large, just below the ceiling (larger files are never read).
        QByteArray huge;
        huge.reserve(15 * 1024 * 1024 + 100);
        const QByteArray line = "[Section]\nKey=" + QByteArray(100, 'v') + "\n";
        while (huge.size() < 15 * 1024 * 1024)
            huge += line;
        huge += "[START]\nCountStart=9\n";
        QTest::newRow("15 MB") << huge << "10" << designed << huge.left(huge.indexOf("[START]"));

        QByteArray garbage(65536, '\0');
        for (char &c : garbage)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        QTest::newRow("binary garbage") << garbage << "1" << designed << garbage;

        const QByteArray longValue(100000, '7');
        QTest::newRow("100,000-character values")
            << "[START]\nCountStart=" + longValue + "\nLastDate=" + longValue + "\n[Quillmere]\nWidth=" + longValue
                + "\nTop=5\n"
            << "1" << QRect(designed.left(), 5, designed.width(), designed.height()) << QByteArray("[START]\n");

        const QByteArray crOnly = "[START]\rCountStart=41\r[Quillmere]\rTop=5\r";
        QTest::newRow("CR line ends only")
            << crOnly << "42" << QRect(designed.left(), 5, designed.width(), designed.height())
            << QByteArray("[START]\rCountStart=42\r");
    }

    // Whatever the file, the window opens with what it can read, and closing
    // stores the new values without losing the bytes that were there.
    void settingsFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QRect, bounds);
        QFETCH(QByteArray, kept);
        FakeServices s;
        put(s.iniPath(), file);
        {
            TQuillmere window(s.services);
            QCOMPARE(window.findChild<QLabel *>("Label7")->text(), shown);
            QCOMPARE(window.outerBounds(), bounds);
            QVERIFY(window.close());
        }
        QVERIFY(m_errors.isEmpty());
        const QByteArray after = contents(s.iniPath());
        // New lines end as the file's first line does (LF, CRLF or CR).
        QVERIFY(after.contains("CountStart=" + shown.toLatin1() + "\n")
            || after.contains("CountStart=" + shown.toLatin1() + "\r"));
        QVERIFY(after.startsWith(kept));
    }

    void folderWithCyrillicLettersAndBlanks()
    {
        FakeServices s;
        const QString folder = s.folder.filePath("Мои программы/Quill mere");
        QVERIFY(QDir().mkpath(folder));
        const platform::Services services { s.clock, s.formats, s.keyState, s.launcher, s.launcher, s.memory, s.disks,
            s.facts, s.numbers, folder.toStdString(), s.services.makeCdDevice };
        for (const char *count : { "1", "2" }) {
            TQuillmere window(services);
            QCOMPARE(window.findChild<QLabel *>("Label7")->text(), count);
            QVERIFY(window.close());
        }
        QVERIFY(contents(folder + "/prog.ini").startsWith("[START]\nCountStart=2\n"));
    }

    void missingSystemFiles()
    {
        QTemporaryDir empty;
        platform::PosixSystemFacts facts(empty.path().toStdString());
        const auto key = facts.openKey("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION");
        QCOMPARE(key->readString("ProductName"), "");
        QCOMPARE(key->readString("CurrentVersion"), "");
        QCOMPARE(key->readString("Productid"), "");

        platform::ProcMemoryInfo memory(empty.filePath("meminfo").toStdString());
        QCOMPARE(memory.status().totalBytes, 0u);

        // The window shows what it can, and no error box.
        FakeServices s;
        const platform::Services services { s.clock, s.formats, s.keyState, s.launcher, s.launcher, memory, s.disks,
            facts, s.numbers, s.folder.path().toStdString(), s.services.makeCdDevice };
        TInformation window(services);
        window.Timer1Timer();
        QCOMPARE(window.findChild<QLabel *>("Label23")->text(), " KB");
        QCOMPARE(window.findChild<QLabel *>("Label24")->text(), "0 %");
        QCOMPARE(window.findChild<QLabel *>("Label38")->text(), "");
        QCOMPARE(window.findChild<QLabel *>("Label34")->text(), "/");
        QVERIFY(m_errors.isEmpty());
    }

    // os-release and the machine id are read once and kept, but a changed,
    // replaced or removed file shows at the next reading.
    void systemFilesFollowTheirChanges()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("etc") && QDir(root.path()).mkpath("usr/lib"));
        const QString etc = root.filePath("etc/os-release");
        platform::PosixSystemFacts facts(root.path().toStdString());
        auto product = [&facts] {
            return facts.openKey("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")->readString("ProductName");
        };
        put(etc, "PRETTY_NAME=\"First\"\n");
        QCOMPARE(product(), "First");
        QCOMPARE(product(), "First");
        put(etc, "PRETTY_NAME=\"Second one\"\n");
        QCOMPARE(product(), "Second one");
        put(root.filePath("usr/lib/os-release"), "PRETTY_NAME=\"Vendor\"\n");
        QVERIFY(QFile::remove(etc));
        QCOMPARE(product(), "Vendor");
        QVERIFY(QFile::remove(root.filePath("usr/lib/os-release")));
        QCOMPARE(product(), "");

        auto id = [&facts] {
            return facts.openKey("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")->readString("Productid");
        };
        put(root.filePath("etc/machine-id"), "0123abcd\n");
        QCOMPARE(id(), "0123abcd");
        QCOMPARE(id(), "0123abcd");
        put(root.filePath("etc/machine-id"), "4567ef\n");
        QCOMPARE(id(), "4567ef");
        QVERIFY(QFile::remove(root.filePath("etc/machine-id")));
        QCOMPARE(id(), "");
    }

    void mountTableWithThousandsOfEntries()
    {
        QTemporaryDir folder;
        QByteArray table = "/dev/root / ext4 rw 0 0\n";
        for (int i = 0; i < 5000; ++i)
            table += QByteArray("tmpfs /run/user/") + QByteArray::number(i) + " tmpfs rw 0 0\n";
        table += "/dev/sdz1 " + folder.path().toLocal8Bit() + " ext4 rw 0 0\n";
        const QString path = folder.filePath("mounts");
        put(path, table);
        platform::StatvfsDiskSpace disks(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(disks.totalBytes(4) > 0); // D: the folder's filesystem, found after 5000 others
        QCOMPARE(disks.totalBytes(5), -1);
        QVERIFY(timer.elapsed() < 500);
    }

private:
    QStringList m_errors;
};

QUILLMERE_TEST_MAIN(TestBadInput)

#include "tst_badinput.moc"
