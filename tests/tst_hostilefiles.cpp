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
#include "platform/IniFile.h"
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
    Utf16,
    NulBytes,
};

// Smaller than any file the cases start with.
constexpr rlim_t SizeLimitBytes = 16;

QByteArray utf16(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : text) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out;
}

QString fromUtf16(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("<no byte-order mark>");
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

mode_t modeOf(const QString &path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool isLink(const QString &path)
{
    struct stat st { };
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
        QTest::newRow("UTF-16 LE with byte-order mark") << Kind::Utf16 << false << "42" << true;
        QTest::newRow("NUL bytes") << Kind::NulBytes << false << "42" << true;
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
        case Kind::HugeSparseFile: {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(8 * 1024 * 1024));
            QVERIFY(f.seek(f.size()));
            f.write("\n[START]\nCountStart=9\n");
            break;
        }
        case Kind::Utf16: put(ini, utf16("; Настройки\r\n[START]\r\nCountStart=41\r\n[Quillmere]\r\nTop=5\r\n")); break;
        case Kind::NulBytes: put(ini, QByteArray("[START]\nCountStart=41\nJunk=a\0b\n[Quillmere]\nTop=5\n", 46)); break;
        }
        if (QFileInfo(where).isFile())
            before = contents(where);

        {
            TQuillmere window(s.services);
            QCOMPARE(window.findChild<QLabel *>("Label7")->text(), shown);
            window.show();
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
        case Kind::Utf16: {
            // Written back as UTF-16 with the file's CRLF line ends; the
            // Cyrillic comment is kept.
            const QString text = fromUtf16(after);
            QVERIFY2(text.startsWith("; Настройки\r\n[START]\r\nCountStart=42\r\nLastDate="), qPrintable(text));
            QVERIFY(text.contains("[Quillmere]\r\nTop=5\r\nLeft=153\r\nWidth=506\r\nHeight=319\r\n"));
            break;
        }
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

    // Temporary files that a killed close left behind go with the next
    // close that succeeds; fresh ones (a close under way in another copy of
    // the program) and other files stay.
    void staleTemporariesAreRemoved()
    {
        FakeServices s;
        const QString stale = s.folder.filePath("prog.ini.Ab3xYz");
        const QString fresh = s.folder.filePath("prog.ini.Qr7sTu");
        const QString other = s.folder.filePath("prog.ini.keep");
        for (const QString &path : { stale, fresh, other })
            put(path, "[START]\n");
        QFile f(stale);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-300), QFileDevice::FileModificationTime));
        f.close();
        {
            TQuillmere window(s.services);
            QVERIFY(window.close());
        }
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
        QVERIFY(QFile::exists(other));
    }

private:
    QStringList m_errors;
};

QUILLMERE_TEST_MAIN(TestHostileFiles)

#include "tst_hostilefiles.moc"
