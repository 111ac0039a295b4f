// prog.ini as a hostile or odd system may hold it: not a file at all, a
// link, a file its user may not write, a file size limit, a huge file, the
// encodings and line ends of Windows. Each case starts the main window on
// it and closes it: start-up must not block or grow without bound and reads
// what it can; closing writes, or raises "Unable to write to <path>" and
// keeps the old bytes.
//
// Root ignores file permissions: the cases that need an ordinary user are
// skipped as root, and CTest runs the suite a second time as one
// (tests/as_unprivileged.sh).
#include "forms/Unit1.h"
#include "settings/IniFile.h"
#include "support/AppTest.h"
#include "support/Fakes.h"
#include "support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind {
    Fifo,
    LinkToZero,
    LinkToNull,
    LinkToFile,
    LinkToFolder,
    DanglingLink,
    ReadOnlyFile,
    ReadOnlyFolder,
    ReadOnlyFolderAndSizeLimit,
    SizeLimit,
    HugeSparseFile,
    TooLargeSparseFile,
    Utf16,
    Utf16BigEndian,
    Utf8Marked,
    NulBytes,
    Unreadable,
    UnreadableAtStart,
};

// Smaller than any file the cases start with.
constexpr rlim_t SizeLimitBytes = 16;

QString fromUtf16(const QByteArray &bytes, bool bigEndian = false)
{
    if (!bytes.startsWith(bigEndian ? "\xFE\xFF" : "\xFF\xFE"))
        return QStringLiteral("<no byte-order mark>");
    QString text;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += QChar(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool isLink(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Holds a file size limit for its lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_errors.clear();
        recordErrors(m_errors);
    }

    void startAndClose_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("unprivileged"); // only an ordinary user sees the fault
        QTest::addColumn<QString>("shown"); // Label7 after start
        QTest::addColumn<bool>("writes"); // else closing raises the error

        QTest::newRow("FIFO") << Kind::Fifo << false << "1" << false;
        QTest::newRow("link to /dev/zero") << Kind::LinkToZero << false << "1" << false;
        QTest::newRow("link to /dev/null") << Kind::LinkToNull << false << "1" << false;
        QTest::newRow("link to a file elsewhere") << Kind::LinkToFile << false << "42" << true;
        QTest::newRow("link to a folder") << Kind::LinkToFolder << false << "1" << false;
        QTest::newRow("dangling link") << Kind::DanglingLink << false << "1" << false;
        QTest::newRow("read-only file") << Kind::ReadOnlyFile << true << "42" << false;
        QTest::newRow("read-only folder, writable file") << Kind::ReadOnlyFolder << true << "42" << true;
        QTest::newRow("read-only folder, file size limit") << Kind::ReadOnlyFolderAndSizeLimit << true << "42" << false;
        QTest::newRow("file size limit") << Kind::SizeLimit << false << "42" << false;
        QTest::newRow("huge sparse file") << Kind::HugeSparseFile << false << "10" << true;
        QTest::newRow("20 GiB sparse file") << Kind::TooLargeSparseFile << false << "1" << false;
        QTest::newRow("UTF-16 LE with byte-order mark") << Kind::Utf16 << false << "42" << true;
        QTest::newRow("UTF-16 BE with byte-order mark") << Kind::Utf16BigEndian << false << "42" << true;
        QTest::newRow("UTF-8 with byte-order mark") << Kind::Utf8Marked << false << "42" << true;
        QTest::newRow("NUL bytes") << Kind::NulBytes << false << "42" << true;
        QTest::newRow("unreadable file") << Kind::Unreadable << true << "1" << false;
        // Unreadable when the program starts, readable when it closes (as a
        // file another program held for a moment): the count goes on from
        // what the file holds, not from the defaults shown.
        QTest::newRow("unreadable at start only") << Kind::UnreadableAtStart << true << "1" << true;
    }

    void startAndClose()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, unprivileged);
        QFETCH(QString, shown);
        QFETCH(bool, writes);
        if (unprivileged && ::geteuid() == 0)
            QSKIP("root ignores permissions; tst_hostilefiles_unprivileged runs this case");

        FakeServices s;
        QTemporaryDir elsewhere;
        const QString ini = s.iniPath();
        const QString target = elsewhere.filePath("real.ini"); // what a link points to
        const QByteArray stored = "[START]\nCountStart=41\n[Quillmere]\nTop=5\n";
        QString where = ini; // the regular file whose bytes are checked
        QByteArray before;
        switch (kind) {
        case Kind::Fifo: QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0); break;
        case Kind::LinkToZero: QVERIFY(QFile::link("/dev/zero", ini)); break;
        case Kind::LinkToNull: QVERIFY(QFile::link("/dev/null", ini)); break;
        case Kind::LinkToFile:
            put(target, stored);
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QVERIFY(QFile::link(target, ini));
            where = target;
            break;
        case Kind::LinkToFolder: QVERIFY(QFile::link(elsewhere.path(), ini)); break;
        case Kind::DanglingLink: QVERIFY(QFile::link(elsewhere.filePath("missing.ini"), ini)); break;
        case Kind::ReadOnlyFile:
            put(ini, stored);
            QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            break;
        case Kind::ReadOnlyFolder:
        case Kind::ReadOnlyFolderAndSizeLimit:
            put(ini, stored);
            QVERIFY(QFile::setPermissions(s.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        case Kind::SizeLimit: put(ini, stored); break;
        case Kind::HugeSparseFile:
        case Kind::TooLargeSparseFile: {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kind == Kind::HugeSparseFile ? 8ll << 20 : 20ll << 30));
            QVERIFY(f.seek(f.size()));
            f.write("\n[START]\nCountStart=9\n");
            break;
        }
        case Kind::Utf16:
        case Kind::Utf16BigEndian:
            put(ini,
                utf16Bytes("; Настройки\r\n[START]\r\nCountStart=41\r\n[Quillmere]\r\nTop=5\r\n",
                    kind == Kind::Utf16BigEndian));
            break;
        case Kind::Utf8Marked: put(ini, "\xEF\xBB\xBF[START]\r\nCountStart=41\r\n[Quillmere]\r\nTop=5\r\n"); break;
        case Kind::Unreadable:
        case Kind::UnreadableAtStart:
            put(ini, stored);
            QVERIFY(QFile::setPermissions(ini, QFileDevice::WriteOwner));
            break;
        case Kind::NulBytes: put(ini, QByteArray("[START]\nCountStart=41\nJunk=a\0b\n[Quillmere]\nTop=5\n", 46)); break;
        }
        if (QFileInfo(where).isFile() && QFileInfo(where).size() < (1 << 30)) {
            QVERIFY(QFile::setPermissions(where, QFile::permissions(where) | QFileDevice::ReadOwner));
            before = contents(where);
            if (kind == Kind::Unreadable || kind == Kind::UnreadableAtStart)
                QVERIFY(QFile::setPermissions(where, QFileDevice::WriteOwner));
        }

        {
            TQuillmere window(s.services);
            QCOMPARE(window.findChild<QLabel *>("Label7")->text(), shown);
            window.show();
            if (kind == Kind::UnreadableAtStart)
                QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            bool closed = false;
            if (kind == Kind::SizeLimit || kind == Kind::ReadOnlyFolderAndSizeLimit) {
                const FileSizeLimit limit(SizeLimitBytes);
                closed = window.close();
            } else {
                closed = window.close();
            }
            QCOMPARE(closed, writes);
            if (!writes)
                QTRY_COMPARE(m_errors, QStringList { "Unable to write to " + ini + "." });
            else
                QVERIFY(m_errors.isEmpty());
        }
        QVERIFY(QFile::setPermissions(
            s.folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        if (kind == Kind::Unreadable)
            QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (kind == Kind::TooLargeSparseFile) {
            // Untouched: the same size, no byte of it stored on the disk
            // but the last block's, and nothing beside it.
            QCOMPARE(QFileInfo(ini).size(), (20ll << 30) + 22);
            struct stat st = {};
            QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
            QVERIFY(st.st_blocks * 512 < (1 << 20));
            QCOMPARE(QDir(s.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList { "prog.ini" });
            return;
        }
        const QByteArray after = QFileInfo(where).isFile() ? contents(where) : QByteArray();
        if (!writes) {
            // Nothing was written, replaced or left behind.
            QCOMPARE(after, before);
            QCOMPARE(
                QDir(s.folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList { "prog.ini" });
        }
        switch (kind) {
        case Kind::Fifo: QVERIFY(S_ISFIFO(modeOf(ini))); break;
        case Kind::LinkToZero:
        case Kind::LinkToNull:
            QVERIFY(isLink(ini));
            QVERIFY(S_ISCHR(modeOf(ini)));
            break;
        case Kind::LinkToFile:
            // The link stays; its target holds the new values and its mode.
            QVERIFY(isLink(ini));
            QVERIFY(after.startsWith("[START]\nCountStart=42\nLastDate="));
            QVERIFY(after.contains("[Quillmere]\nTop=5\nLeft="));
            QCOMPARE(modeOf(target) & 0777, mode_t(0600));
            QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList { "real.ini" });
            break;
        case Kind::ReadOnlyFolder: QVERIFY(after.startsWith("[START]\nCountStart=42\nLastDate=")); break;
        case Kind::HugeSparseFile:
            // Every byte before the keys is still there.
            QVERIFY(after.startsWith(QByteArray(8 * 1024 * 1024, '\0') + "\n[START]\nCountStart=10\n"));
            break;
        case Kind::Utf16:
        case Kind::Utf16BigEndian: {
            // Written back as UTF-16 of the same byte order with the file's
            // CRLF line ends; the Cyrillic comment is kept.
            const QString text = fromUtf16(after, kind == Kind::Utf16BigEndian);
            QVERIFY2(text.startsWith("; Настройки\r\n[START]\r\nCountStart=42\r\nLastDate="), qPrintable(text));
            QVERIFY(text.contains("[Quillmere]\r\nTop=5\r\nLeft=153\r\nWidth=506\r\nHeight=319\r\n"));
            break;
        }
        case Kind::Utf8Marked:
            // One [START], the mark kept before it.
            QVERIFY(after.startsWith("\xEF\xBB\xBF[START]\r\nCountStart=42\r\nLastDate="));
            QCOMPARE(after.count("[START]"), 1);
            break;
        case Kind::UnreadableAtStart:
            QVERIFY(after.startsWith("[START]\nCountStart=42\nLastDate="));
            QVERIFY(after.contains("[Quillmere]\nTop="));
            break;
        case Kind::NulBytes: QVERIFY(after.startsWith(QByteArray("[START]\nCountStart=42\nJunk=a\0b\n", 31))); break;
        default: break;
        }
    }

    // A folder whose path is so long that prog.ini's own path just fits the
    // system's limit, and a temporary name beside it would not.
    void folderPathNearTheSystemsLimit()
    {
        QTemporaryDir base;
        QString folder = base.path();
        const int wanted = PATH_MAX - 1 - int(sizeof "/prog.ini") + 1 - 2; // room for prog.ini, not for ".XXXXXX"
        while (folder.size() < wanted) {
            const int room = wanted - int(folder.size()) - 1;
            folder += "/" + QString(std::min(room, 200), QLatin1Char('d'));
            QVERIFY(QDir().mkdir(folder));
        }
        const std::string path = (folder + "/prog.ini").toStdString();
        QVERIFY(path.size() < PATH_MAX && path.size() + 7 >= PATH_MAX);
        platform::IniFile ini(path);
        ini.writeInteger("START", "CountStart", 1);
        ini.writeInteger("START", "CountStart", 2);
        ini.close();
        QCOMPARE(platform::IniFile(path).readInteger("START", "CountStart", 0), 2);
    }

    // A new file gets the user's usual mode.
    void newFileGetsTheUsersMode()
    {
        FakeServices s;
        const mode_t mask = ::umask(027);
        {
            TQuillmere window(s.services);
            QVERIFY(window.close());
        }
        ::umask(mask);
        QCOMPARE(modeOf(s.iniPath()) & 0777, mode_t(0640));
    }

    // The folder beside the executable is its user's: files with names near
    // prog.ini's (backups, editors' copies, other programs' temporaries,
    // even ones that look random) survive a run and a close byte for byte,
    // however old. Only the program's own temporary files left behind by a
    // killed close over a minute ago go; a fresh one (a close under way in
    // another copy of the program) stays, and so does one dated in the
    // future (a share whose server's clock runs ahead).
    void neighboursSurviveAndOnlyOurStaleTemporariesGo()
    {
        FakeServices s;
        const QStringList neighbours { "prog.ini.backup", "prog.ini.bak", "prog.ini.old", "prog.ini~", "prog.ini.tmp",
            "prog.ini.Ab3xYz", "prog.ini.a1b2c3", "prog.ini.123456", "prog.ini.new2", "prog.ini.new12345",
            "PROG.INI.NEW77", "Prog.ini", "prog.ini.quillmere-0123456789abcdef", // no .tmp
            "prog.ini.quillmere-0123456789ABCDEF.tmp", // upper case
            "prog.ini.quillmere-0123456789abcde.tmp", // a digit short
            "prog.ini.quillmere-0123456789abcdefa.tmp", // a digit too many
            "xprog.ini.quillmere-0123456789abcdef.tmp", "prog.ini.quillmere-0123456789abcdeg.tmp" };
        const QString stale = "prog.ini.quillmere-0123456789abcdef.tmp";
        const QString fresh = "prog.ini.quillmere-fedcba9876543210.tmp";
        const QString future = "prog.ini.quillmere-00000000000000ff.tmp";
        const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-2 * 3600);
        for (const QString &name : neighbours + QStringList { stale, fresh, future }) {
            put(s.folder.filePath(name), "[START]\nCountStart=99\n" + name.toUtf8());
            if (name == fresh)
                continue;
            QFile f(s.folder.filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(name == future ? QDateTime::currentDateTime().addDays(1) : twoHoursAgo,
                QFileDevice::FileModificationTime));
        }
        // A folder of the temporary shape is no temporary file.
        QVERIFY(QDir(s.folder.path()).mkdir("prog.ini.quillmere-1111111111111111.tmp"));
        {
            TQuillmere window(s.services);
            QCOMPARE(window.findChild<QLabel *>("Label7")->text(), "1");
            QVERIFY(window.close());
        }
        QVERIFY(contents(s.iniPath()).startsWith("[START]\nCountStart=1\n"));
        for (const QString &name : neighbours + QStringList { fresh, future })
            QCOMPARE(contents(s.folder.filePath(name)), "[START]\nCountStart=99\n" + name.toUtf8());
        QVERIFY(!QFile::exists(s.folder.filePath(stale)));
        QVERIFY(QFileInfo(s.folder.filePath("prog.ini.quillmere-1111111111111111.tmp")).isDir());
        for (const QString &name : neighbours)
            QCOMPARE(
                QFileInfo(s.folder.filePath(name)).lastModified().toSecsSinceEpoch(), twoHoursAgo.toSecsSinceEpoch());
    }

private:
    QStringList m_errors;
};

QUILLMERE_TEST_MAIN(TestHostileFiles)

#include "tst_hostilefiles.moc"
