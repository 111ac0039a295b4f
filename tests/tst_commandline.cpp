/*
 * Table-driven checks of how CommandLine sorts a program's arguments into run, help, version or
 * refused, and of the status and text that go with the last three. Each row becomes an argc/argv
 * pair through Arguments and is given to CommandLine together with a function that returns the
 * settings file's path. The last test builds its argv by hand and looks only at the help text.
 */
#include "app/CommandLine.h"
#include "support/Arguments.h"

#include <QTest>

// QTest keeps table cells by meta-type; this declares the enum for the column and for QFETCH, and
// has to stand outside any namespace.
Q_DECLARE_METATYPE(CommandLine::Request)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Request>("request");
        QTest::addColumn<int>("status");
        // Only the beginning of the expected text. In rows that end in Run, status and text just
        // fill the cells: answers() returns before comparing them.
        QTest::addColumn<QString>("text");

        using R = CommandLine::Request;
        QTest::newRow("nothing") << QStringList {} << R::Run << 0 << "";
        QTest::newRow("--help") << QStringList { "--help" } << R::Help << 0 << "Usage: Quillmere [options]\n";
        QTest::newRow("-h") << QStringList { "-h" } << R::Help << 0 << "Usage: Quillmere [options]\n";
        QTest::newRow("-?") << QStringList { "-?" } << R::Help << 0 << "Usage: Quillmere [options]\n";
        QTest::newRow("--version") << QStringList { "--version" } << R::Version << 0 << "Quillmere 3.0\n";
        QTest::newRow("-v") << QStringList { "-v" } << R::Version << 0 << "Quillmere 3.0\n";
        // Order does not decide: --version comes first here and help is still the answer.
        QTest::newRow("help wins over version")
            << QStringList { "--version", "--help" } << R::Help << 0 << "Usage: Quillmere [options]\n";
        QTest::newRow("unknown long option") << QStringList { "--bogus" } << R::Refused << 2
                                             << "Quillmere: unknown option --bogus\n"
                                                "Try \"Quillmere --help\" for the options.\n";
        // The message names the option only up to the equals sign.
        QTest::newRow("unknown with a value")
            << QStringList { "-frob=3" } << R::Refused << 2 << "Quillmere: unknown option -frob\n";
        QTest::newRow("unknown after a good one")
            << QStringList { "-reverse", "-x" } << R::Refused << 2 << "Quillmere: unknown option -x\n";
        // -platform takes a value and is the last argument, so the line is refused.
        QTest::newRow("Qt's option without its value")
            << QStringList { "-platform" } << R::Refused << 2 << "Quillmere: Missing value after '-platform'.\n";
        // Qt's own options are left for Qt, in either spelling.
        QTest::newRow("-platform offscreen") << QStringList { "-platform", "offscreen" } << R::Run << 0 << "";
        QTest::newRow("--platform offscreen") << QStringList { "--platform", "offscreen" } << R::Run << 0 << "";
        QTest::newRow("-style=fusion -reverse") << QStringList { "-style=fusion", "-reverse" } << R::Run << 0 << "";
        QTest::newRow("X11's -display and -name")
            << QStringList { "-display", ":3", "-name", "q", "-nograb" } << R::Run << 0 << "";
        // --help is consumed as the title's value, so it does not ask for help.
        QTest::newRow("a value that looks like an option")
            << QStringList { "-qwindowtitle", "--help" } << R::Run << 0 << "";
        QTest::newRow("a file dropped on the program") << QStringList { "C:\\notes.txt" } << R::Run << 0 << "";
        QTest::newRow("after --, nothing is an option") << QStringList { "--", "--help" } << R::Run << 0 << "";
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Request, request);
        QFETCH(int, status);
        QFETCH(QString, text);

        Arguments argv("/opt/Quillmere/Quillmere", arguments);
        const CommandLine line(argv.argc(), argv.argv(), [] { return std::string("/opt/Quillmere/prog.ini"); });

        QCOMPARE(line.request(), request);
        // Returning here also keeps back() below from being called on an empty text.
        if (request == CommandLine::Request::Run)
            return;
        QCOMPARE(line.status(), status);
        QVERIFY2(QString::fromStdString(line.text()).startsWith(text), line.text().c_str());
        QVERIFY(line.text().back() == '\n');
    }

    // The path has non-ASCII letters and must come out unchanged, on a line of its own indented by
    // two spaces.
    void help_names_the_options_and_the_settings_file()
    {
        // Arrays rather than literals, since argv needs pointers to writable characters.
        char program[] = "Quillmere";
        char help[] = "--help";
        char *argv[] = { program, help };
        const CommandLine line(2, argv, [] { return std::string("/home/u/Мои программы/prog.ini"); });
        const QString text = QString::fromStdString(line.text());
        for (const char *expected : { "--help", "--version", "-platform", "\n  /home/u/Мои программы/prog.ini\n" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
