/*
 * Tests the settings storage from the inside out: IniDocument on text in memory, IniFile on files
 * in temporary folders, and the helpers for finding the executable's folder, naming temporary
 * files and reading or replacing whole files. The file tests share one path: put() lays down exact
 * bytes, an IniFile opened on that path reads or writes values, and contents() fetches the bytes
 * to compare. Comparing bytes rather than values is what shows that untouched lines, line endings
 * and encodings survive a write. A second IniFile or IniDocument is made where a result must come
 * from the stored text and not from the object that wrote it.
 */
#include "platform/ExecutablePath.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"
#include "settings/TemporaryName.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

using platform::IniDocument;
using platform::IniFile;

namespace {

std::string read(const IniDocument &doc, const char *section, const char *key)
{
    return doc.value(section, key).value_or("<none>");
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name without the ending, which then runs once per row.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void readsWithPrivateProfileRules()
    {
        const IniDocument doc("; comment\n"
                              "[Start]\r\n"
                              "  CountStart = 41  \r\n"
                              "countstart=99\n"
                              "Quoted=\"a b\"\n"
                              "[ QUILLMERE ]\n"
                              "Top=7\n"
                              "[start]\n"
                              "Other=1\n");
        QCOMPARE(read(doc, "START", "COUNTSTART"), "41"); // case, blanks, first duplicate
        QCOMPARE(read(doc, "start", "Quoted"), "a b"); // quotes removed
        QCOMPARE(read(doc, "Quillmere", "top"), "7"); // blanks around the section name
        // "Other" stands only under the second [start], so a reader that merged sections of one
        // name would give "1" here.
        QCOMPARE(read(doc, "START", "Other"), "<none>"); // the first section of a name wins
        // A missing section and a missing key in a section that exists must both give no value.
        QCOMPARE(read(doc, "Missing", "Top"), "<none>");
        QCOMPARE(read(doc, "Quillmere", "Left"), "<none>");
    }

    void writesInPlaceAndInOrderOfFirstWriting()
    {
        IniDocument doc;
        doc.setValue("START", "CountStart", "1");
        doc.setValue("Quillmere", "Top", "134");
        doc.setValue("Quillmere", "Left", "153");
        // START is no longer the last section, so this key has to go in before [Quillmere] and not
        // at the end of the text.
        doc.setValue("START", "LastDate", "d");
        // Section and key are matched without regard to case. The line is replaced where it stands
        // and takes the new spelling of the key, while the header keeps the spelling it was first
        // written with.
        doc.setValue("start", "countstart", "2");
        QCOMPARE(doc.text(), "[START]\ncountstart=2\nLastDate=d\n[Quillmere]\nTop=134\nLeft=153\n");
    }

    void keepsEveryOtherByteAndTheFilesLineEndings()
    {
        // The length is given because the text holds a NUL, at which a plain string literal would
        // end. The lines take 9 + 9 + 14 + 2 + 16 = 50 bytes, line ends included.
        const std::string damaged
            = std::string("\xff\xfe junk\r\n[START]\r\nCountStart=4\r\n\r\nno equals\0here\r\n", 50)
            + "[Quillmere]\r\nTop=1";
        IniDocument doc(damaged);
        doc.setValue("START", "LastTime", "t");
        doc.setValue("Quillmere", "Left", "5");
        // A line break inside a value must become a blank. Kept as it is, it would end the line,
        // and "break" would be read as a line of its own.
        doc.setValue("New", "Key", "line\nbreak");
        // The first part grows by the 12 bytes of "LastTime=t" and its CRLF, from 50 to 62.
        // "Top=1" ended the text without a line end, so it is given one before "Left=5" can
        // follow.
        QCOMPARE(doc.text(),
            std::string("\xff\xfe junk\r\n[START]\r\nCountStart=4\r\n\r\nno equals\0here\r\nLastTime=t\r\n", 62)
                + "[Quillmere]\r\nTop=1\r\nLeft=5\r\n[New]\r\nKey=line break\r\n");
        // Reading the result again finds what was written.
        QCOMPARE(read(IniDocument(doc.text()), "New", "Key"), "line break");
    }

    // Lines end at CRLF, LF or a lone CR, as Windows reads them; a new line
    // ends as the text's first line does.
    void lineEndsAsWindowsReadsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written"); // after setting S/K=2 and S/New=n

        QTest::newRow("CR only") << QByteArray("[S]\rK=1\r[T]\rK=9\r") << QByteArray("[S]\rK=2\rNew=n\r[T]\rK=9\r");
        // The replaced line keeps its own LF, while the added line takes the CRLF of the first
        // line.
        QTest::newRow("mixed") << QByteArray("[S]\r\nA=0\rK=1\n[T]\rK=9")
                               << QByteArray("[S]\r\nA=0\rK=2\nNew=n\r\n[T]\rK=9");
        // The last line has to be closed before another can follow it, here with the CR of the
        // first line.
        QTest::newRow("no final line end") << QByteArray("[S]\rK=1") << QByteArray("[S]\rK=2\rNew=n\r");
        QTest::newRow("lone CR at the end of a CRLF file")
            << QByteArray("[S]\r\nK=1\r") << QByteArray("[S]\r\nK=2\rNew=n\r\n");
        // There is no line end to copy, so LF is used, for the header too.
        QTest::newRow("header alone, no line end") << QByteArray("[S]") << QByteArray("[S]\nK=2\nNew=n\n");
    }

    void lineEndsAsWindowsReadsThem()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        IniDocument doc(text.toStdString());
        // T has a key K as well, so this row also shows that sections are told apart when only a
        // lone CR separates the lines.
        QCOMPARE(read(doc, "T", "K"), text.contains("[T]") ? "9" : "<none>");
        // The order matters for the expected text: K is replaced, or added where the section is
        // empty, and New then goes after the section's last line.
        doc.setValue("S", "K", "2");
        doc.setValue("S", "New", "n");
        QCOMPARE(QByteArray::fromStdString(doc.text()), written);
        QCOMPARE(read(IniDocument(doc.text()), "S", "New"), "n");
    }

    // UTF-16 files of either byte order (Notepad's "UTF-16 LE" and "UTF-16
    // BE") are read as text and written back in their own byte order, every
    // code unit of the lines not written kept, even a surrogate without its
    // partner.
    void utf16FilesAreReadAndWrittenAsUtf16_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("little endian") << false;
        QTest::newRow("big endian") << true;
    }

    void utf16FilesAreReadAndWrittenAsUtf16()
    {
        QFETCH(bool, bigEndian);
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        // The lone surrogate D800 has no valid UTF-8 form, so it would be lost if the whole file
        // were turned into UTF-8 and back. The emoji is a proper pair, D83D DE00, and must be read
        // as one character.
        const std::u16string original = u"; \xD800 alone\r\n[START]\r\nName=Ёж \U0001F600\r\nCountStart=0x10\r\n";
        const auto bytes = [bigEndian](const std::u16string &units) {
            return utf16Bytes(QString::fromStdU16String(units), bigEndian);
        };
        put(path, bytes(original));
        IniFile ini(path.toStdString());
        QCOMPARE(ini.readString("START", "Name", ""), "Ёж \U0001F600");
        // "0x10" is read as hexadecimal, 16. Writing 17 afterwards stores decimal digits, so the
        // hexadecimal spelling is not carried over.
        QCOMPARE(ini.readInteger("START", "CountStart", 0), 16);
        ini.writeInteger("START", "CountStart", 17);
        ini.writeString("New", "Key", "Привет");
        QCOMPARE(contents(path),
            bytes(u"; \xD800 alone\r\n[START]\r\nName=Ёж \U0001F600\r\nCountStart=17\r\n[New]\r\nKey=Привет\r\n"));
        // A new IniFile takes the value from the disk, not from what the writing object still
        // holds.
        QCOMPARE(IniFile(path.toStdString()).readString("New", "Key", ""), "Привет");
    }

    // A UTF-8 byte-order mark (Notepad's "UTF-8 with BOM") is no part of
    // the first line: the first section reads, and writes keep the mark.
    void utf8MarkIsSkippedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        // Were the mark counted as part of the first line, "[START]" would not be seen as a header
        // and the read below would give its default, 0.
        put(path, "\xEF\xBB\xBF[START]\r\nCountStart=7\r\n");
        IniFile ini(path.toStdString());
        QCOMPARE(ini.readInteger("START", "CountStart", 0), 7);
        ini.writeInteger("START", "CountStart", 8);
        QCOMPARE(contents(path), QByteArray("\xEF\xBB\xBF[START]\r\nCountStart=8\r\n"));
    }

    // Without the executable's folder the accessor has only a bare name: it
    // reads nothing and writes nothing, least of all in the working folder.
    void withoutAFolderNothingIsReadOrWritten()
    {
        QTemporaryDir work;
        // A file of the right name lies in the working folder as bait: a bare name handed to the
        // file system would find it and read 5.
        put(work.filePath("prog.ini"), "[START]\nCountStart=5\n");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // An empty folder is what executableFolderFrom returns when it finds nothing, as its own
        // test below shows.
        IniFile ini(platform::besideExecutable("", "prog.ini"));
        QCOMPARE(ini.readInteger("START", "CountStart", 0), 0);
        try {
            ini.writeInteger("START", "CountStart", 1);
            QFAIL("the write did not throw");
        } catch (const platform::IniWriteError &error) {
            QCOMPARE(std::string(error.what()), "Unable to write to prog.ini");
        }
        // The working folder belongs to the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(before);
        QCOMPARE(contents(work.filePath("prog.ini")), QByteArray("[START]\nCountStart=5\n"));
        // A single entry shows that no temporary file was left in the working folder either.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList { "prog.ini" });
    }

    // The error names the path as the file system holds it: Cyrillic as
    // letters, bytes the locale cannot decode as \xNN (not as U+FFFD).
    void errorNamesThePathAsTheFileSystemHoldsIt()
    {
        QTemporaryDir dir;
        // The byte E9 on its own is not valid UTF-8, so this path cannot pass through a QString
        // unharmed. It is therefore kept in a std::string and handed to the system calls as bytes.
        const std::string folder = dir.path().toStdString() + "/Папка caf\xE9";
        QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
        QVERIFY(::mkdir((folder + "/prog.ini").c_str(), 0755) == 0); // every write fails
        // QTemporaryDir cannot remove a name the locale cannot decode.
        const auto removeFolders = qScopeGuard([&folder] {
            ::rmdir((folder + "/prog.ini").c_str());
            ::rmdir(folder.c_str());
        });
        IniFile ini(folder + "/prog.ini");
        try {
            ini.writeInteger("START", "CountStart", 1);
            QFAIL("the write did not throw");
        } catch (const platform::IniWriteError &error) {
            // The doubled backslash makes the expected text hold the four characters \xE9, not the
            // byte itself.
            QCOMPARE(std::string(error.what()),
                "Unable to write to " + dir.path().toStdString() + "/Папка caf\\xE9/prog.ini");
        }
    }

    void executableFolderFromTheKernelElseFromHowItStarted()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath("Quillmere");
        put(exe, "#!/bin/sh\n");
        // The symbolic link plays the part of the kernel's link to the running program.
        QVERIFY(QFile::link(exe, dir.filePath("self")));
        const std::string folder = dir.path().toStdString();
        const std::string link = dir.filePath("self").toStdString();
        // The folder "no-proc" is not created, so this link cannot be read and the path the
        // program was started with has to serve.
        const std::string missing = dir.filePath("no-proc/self/exe").toStdString();
        QCOMPARE(platform::executableFolderFrom(link.c_str(), nullptr), folder);
        QCOMPARE(platform::executableFolderFrom(missing.c_str(), exe.toStdString().c_str()), folder);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // A relative start path is resolved against the working folder, and the result is
        // absolute, without the "./".
        QCOMPARE(platform::executableFolderFrom(missing.c_str(), "./Quillmere"), folder);
        QDir::setCurrent(before);
        // A start path that leads to no file gives an empty folder, the same as having no start
        // path at all.
        QCOMPARE(platform::executableFolderFrom(missing.c_str(), "/no/such/Quillmere"), std::string());
        QCOMPARE(platform::executableFolderFrom(missing.c_str(), nullptr), std::string());
    }

    void fileReadsDefaultsForMissingAndUnreadableFiles()
    {
        QTemporaryDir dir;
        const IniFile missing(dir.filePath("prog.ini").toStdString());
        QCOMPARE(missing.readString("START", "LastDate", "default"), "default");
        QCOMPARE(missing.readInteger("START", "CountStart", 3), 3);

        // A folder in the file's place exists but cannot be read as a file. That too must end in
        // the default and not in an error.
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        const IniFile folder(dir.filePath("folder.ini").toStdString());
        QCOMPARE(folder.readInteger("START", "CountStart", 5), 5);
    }

    void fileReadsIntegersByTheIntegerRules()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        put(path, "[START]\nA=0x10\nB=letters\nC=\nD=-7\n");
        const IniFile ini(path.toStdString());
        QCOMPARE(ini.readInteger("START", "A", 0), 16);
        // B and C are present but hold no integer, letters in one and nothing in the other, so the
        // caller's default 9 is returned as for a missing key.
        QCOMPARE(ini.readInteger("START", "B", 9), 9);
        QCOMPARE(ini.readInteger("START", "C", 9), 9);
        QCOMPARE(ini.readInteger("START", "D", 9), -7);
    }

    void fileCutsLongValuesAtACharacterBoundary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        // 2046 ASCII letters then a two-byte letter that the limit would split.
        put(path, "[S]\nK=" + QByteArray(2046, 'a') + "\xd0\x96" + "tail\n");
        // The limit falls between the bytes D0 and 96, so the cut moves back to before the letter.
        // The value is then 2046 bytes long, one short of the limit, and does not end in half a
        // character.
        const std::string value = IniFile(path.toStdString()).readString("S", "K", "");
        QCOMPARE(value, std::string(2046, 'a'));

        put(path, "[S]\nK=" + QByteArray(5000, 'b') + "\n");
        // With one-byte letters no character can be split, so the cut value has exactly the
        // greatest length.
        QCOMPARE(IniFile(path.toStdString()).readString("S", "K", "").size(), IniFile::MaxValueLength);
    }

    void fileWritesEachValueToDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        IniFile ini(path.toStdString());
        // The file does not exist yet and the first write creates it. The contents are compared
        // while the IniFile is still open, so a value held back until closing would fail here.
        ini.writeInteger("START", "CountStart", 1);
        QCOMPARE(contents(path), QByteArray("[START]\nCountStart=1\n"));
        ini.writeString("START", "CountStart", "2");
        QCOMPARE(contents(path), QByteArray("[START]\nCountStart=2\n"));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "prog.ini" });
    }

    // Writing the value the file holds already leaves the file itself alone
    // (a replacement would be a new file under the old name); a new value
    // replaces it.
    void fileWriteOfTheSameValueLeavesTheFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        put(path, "[START]\r\nCountStart=7\r\n[Quillmere]\r\nTop=134\r\n");
        // The inode number identifies the file itself whatever its name, so it changes when
        // another file takes over the path. Zero stands for a failed stat, which is why the first
        // result is checked against it.
        const auto fileId = [&path] {
            struct stat st = {};
            return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t before = fileId();
        QVERIFY(before != 0);
        IniFile ini(path.toStdString());
        // Both ways of writing are tried with values already held: the number 134 has to be
        // compared as its text, "134".
        ini.writeInteger("Quillmere", "Top", 134);
        ini.writeString("START", "CountStart", "7");
        QCOMPARE(fileId(), before);
        ini.writeInteger("Quillmere", "Top", 135);
        QVERIFY(fileId() != before);
        QCOMPARE(contents(path), QByteArray("[START]\r\nCountStart=7\r\n[Quillmere]\r\nTop=135\r\n"));
        ini.close();
    }

    // Temporary names have one shape, random where it varies, and the shape
    // is recognised letter for letter and nowhere else.
    void temporaryNamesHaveOneShape_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("ours");
        // The shape is the file's own name, ".quillmere-", sixteen lower-case hexadecimal digits
        // and ".tmp". The rows after this one each break it in one way or follow a different
        // pattern.
        QTest::newRow("ours") << "prog.ini.quillmere-0123456789abcdef.tmp" << true;
        QTest::newRow("upper-case digits") << "prog.ini.quillmere-0123456789ABCDEF.tmp" << false;
        QTest::newRow("upper-case name") << "PROG.INI.quillmere-0123456789abcdef.tmp" << false;
        QTest::newRow("a digit short") << "prog.ini.quillmere-0123456789abcde.tmp" << false;
        QTest::newRow("not hex") << "prog.ini.quillmere-0123456789abcdeg.tmp" << false;
        QTest::newRow("no .tmp") << "prog.ini.quillmere-0123456789abcdef" << false;
        // The shape is right but belongs to another file, so the name asked about has to be part
        // of the match.
        QTest::newRow("another file's") << "other.ini.quillmere-0123456789abcdef.tmp" << false;
        QTest::newRow("six random letters") << "prog.ini.Ab3xYz" << false;
        QTest::newRow("Windows' old shape") << "prog.ini.new1234" << false;
        QTest::newRow("a backup") << "prog.ini.backup" << false;
    }

    void temporaryNamesHaveOneShape()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, ours);
        QCOMPARE(platform::isTemporaryNameOf(candidate.toStdString(), "prog.ini"), ours);
        // The set drops duplicates, so its size of 1000 at the end means that no name came up
        // twice. The loop does not depend on the row and runs again for each one.
        std::set<std::string> made;
        for (int i = 0; i < 1000; ++i) {
            const std::string name = platform::temporaryNameFor("prog.ini");
            QVERIFY2(platform::isTemporaryNameOf(name, "prog.ini"), name.c_str());
            made.insert(name);
        }
        QCOMPARE(made.size(), std::size_t(1000));
    }

    // The ceiling: a file of exactly MaxFileBytes is read, one byte more
    // is not (and cannot be written over), and contents above it are not
    // written.
    void filesAboveTheCeilingAreNeitherReadNorWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        QByteArray bytes = "[START]\nCountStart=5\n";
        // Blanks after the last line end bring the file to exactly the ceiling without touching
        // the section, so the value must still be found.
        bytes += QByteArray(qsizetype(platform::MaxFileBytes) - bytes.size(), ' ');
        put(path, bytes);
        // This local string hides the read() helper for the rest of the method.
        std::string read;
        QCOMPARE(platform::readWholeFile(path.toStdString(), read), platform::ReadStatus::Ok);
        QCOMPARE(read.size(), std::size_t(platform::MaxFileBytes));
        QCOMPARE(IniFile(path.toStdString()).readInteger("START", "CountStart", 0), 5);

        put(path, bytes + " ");
        QCOMPARE(platform::readWholeFile(path.toStdString(), read), platform::ReadStatus::TooLarge);
        // The string still held the whole file from the call before, so a refused read has to
        // empty it rather than leave old contents behind.
        QVERIFY(read.empty());
        IniFile ini(path.toStdString());
        QVERIFY(!ini.readable());
        QCOMPARE(ini.readInteger("START", "CountStart", 0), 0);
        // A write would replace contents that were not read, so it must throw. The comparison
        // after it shows that the file has kept all its bytes.
        QVERIFY_THROWS_EXCEPTION(platform::IniWriteError, ini.writeInteger("START", "CountStart", 6));
        QCOMPARE(contents(path), bytes + " ");

        const QString other = dir.filePath("other.ini");
        // This goes to the replacing function directly, one byte above the ceiling. Neither the
        // target nor a temporary file may exist afterwards.
        QVERIFY(!platform::replaceFileContents(other.toStdString(), std::string(platform::MaxFileBytes + 1, 'x')));
        QVERIFY(!QFile::exists(other));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "prog.ini" });
    }

    // A replaced file keeps its owner and group, where the user may give
    // them: root may give any.
    void replacementKeepsOwnerAndGroup()
    {
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        QTemporaryDir dir;
        const QString path = dir.filePath("prog.ini");
        put(path, "[START]\nCountStart=1\n");
        // Owner and group differ, so a mix-up of the two would show. The numbers need no accounts
        // behind them, since root may set any id.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4321, 8765), 0);
        IniFile ini(path.toStdString());
        // The replacement is a new file made by root and would belong to root if the old owner and
        // group were not carried over.
        ini.writeInteger("START", "CountStart", 2);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(8765));
        QCOMPARE(contents(path), QByteArray("[START]\nCountStart=2\n"));
    }

    void fileWriteFailureThrowsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a folder named prog.ini") << "prog.ini";
        QTest::newRow("a path under a file") << "file/prog.ini";
        QTest::newRow("a missing folder") << "missing/prog.ini";
    }

    void fileWriteFailureThrowsAndKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The folder and the plain file are made for all rows, and the row's name decides which
        // obstacle the path meets.
        QVERIFY(QDir(dir.path()).mkdir("prog.ini"));
        put(dir.filePath("file"), "keep");
        const std::string path = dir.filePath(name).toStdString();
        // Opening such a path must not throw, which is why it stands outside the try block:
        // failure is reported by the write.
        IniFile ini(path);
        try {
            ini.writeInteger("START", "CountStart", 1);
            QFAIL("the write did not throw");
        } catch (const platform::IniWriteError &error) {
            QCOMPARE(std::string(error.what()), "Unable to write to " + path);
        }
        QCOMPARE(contents(dir.filePath("file")), QByteArray("keep"));
        // The filter lists files and not folders, so "file" alone means that no temporary file
        // remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "file" });
    }
};

// No application object is created, so what is tested here has to work without one. The .moc is
// included at the end because the class with Q_OBJECT is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
