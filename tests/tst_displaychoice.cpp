/*
 * Checks which Qt platforms DisplayChoice settles on from three environment variables and the
 * command line, which arguments it then hands to Qt, and what it reports when there is no display
 * or Qt fails to start. The variables are passed in as pointers, so each row describes a session
 * of its own. Both tests take their rows from a data method, turn the cells into pointers with
 * value() and build argv with Arguments.
 */
#include "app/DisplayChoice.h"
#include "support/Arguments.h"

#include <QTest>

namespace {

// An environment variable as the process would see it: unset or a value.
const char *value(const QByteArray &variable)
{
    // A default-constructed QByteArray is null and stands for an unset variable, while
    // QByteArray("") is empty but not null and gives a pointer to "". The pointer belongs to the
    // byte array, so that has to outlive its use; the tests keep it in a local declared before the
    // choice.
    return variable.isNull() ? nullptr : variable.constData();
}

} // namespace

class TestDisplayChoice : public QObject {
    Q_OBJECT

private slots:
    void chooses_data()
    {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("extraArguments");
        // What the program itself chooses. Empty means that it adds no -platform, either because
        // the user has chosen or because there is no display; the next column tells these two
        // apart.
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<bool>("fails");

        const QStringList none;
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << none << "xcb" << false;
        // With both displays present xcb comes first; Qt tries the names of such a list in order.
        QTest::newRow("Wayland session with Xwayland")
            << QByteArray() << QByteArray(":1") << QByteArray("wayland-0") << none << "xcb;wayland" << false;
        QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0") << none << "wayland"
                                      << false;
        QTest::newRow("the user's QT_QPA_PLATFORM stands")
            << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland-0") << none << "" << false;
        QTest::newRow("the user's -platform stands") << QByteArray() << QByteArray(":1") << QByteArray("wayland-0")
                                                     << QStringList { "-platform", "wayland" } << "" << false;
        // The option alone is enough for xcb, though all three variables are unset.
        QTest::newRow("-display without DISPLAY")
            << QByteArray() << QByteArray() << QByteArray() << QStringList { "-display", ":1" } << "xcb" << false;
        // -display puts xcb in front of wayland, just as a set DISPLAY does.
        QTest::newRow("-display in a Wayland-only session")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QStringList { "-display", ":1" }
            << "xcb;wayland" << false;
        // A platform chosen by the user is not questioned, so missing displays are no failure
        // here.
        QTest::newRow("offscreen needs no display")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << none << "" << false;
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << none << "" << true;
        // Empty counts as unset for QT_QPA_PLATFORM too: taken as the user's choice, it would have
        // prevented the failure.
        QTest::newRow("empty variables are no display")
            << QByteArray("") << QByteArray("") << QByteArray("") << none << "" << true;
    }

    void chooses()
    {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, extraArguments);
        QFETCH(QString, platforms);
        QFETCH(bool, fails);

        Arguments arguments("/opt/some where/Quillmere", extraArguments);
        DisplayChoice choice(arguments.argc(), arguments.argv(), { value(qpa), value(display), value(wayland) });

        QCOMPARE(QString::fromStdString(choice.platforms()), platforms);
        QCOMPARE(!choice.failure().empty(), fails);
        // Among the rows that do not fail, -display ones also have two extra arguments, but their
        // platforms cell is filled and is taken first. So a size of 2 is reached only by the
        // -platform row, where extraArguments[1] is "wayland".
        if (fails)
            QCOMPARE(choice.failure(),
                "Quillmere: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        else // where Qt starts: the program's choice, else the user's
            QCOMPARE(QString::fromStdString(choice.platform()),
                !platforms.isEmpty()             ? platforms
                    : extraArguments.size() == 2 ? extraArguments[1]
                                                 : QString::fromLatin1(qpa));

        // The arguments handed to Qt: the program's own, then the chosen
        // platform, ended by a null pointer.
        QStringList handed;
        for (int i = 0; i < choice.argc(); ++i)
            handed << QString::fromUtf8(choice.argv()[i]);
        // For "-display without DISPLAY" this gives the program's path, -display, :1, -platform
        // and xcb: argc is 5 and argv[5] is null. When platforms is empty, the arguments must come
        // through with nothing added.
        QStringList expected { "/opt/some where/Quillmere" };
        expected << extraArguments;
        if (!platforms.isEmpty())
            expected << "-platform" << platforms;
        QCOMPARE(handed, expected);
        QCOMPARE(choice.argv()[choice.argc()], nullptr);
    }

    // What the program says when Qt cannot start, from what Qt said.
    void reports_why_qt_cannot_start_data()
    {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("extraArguments");
        // An empty list means that Qt said nothing before its fatal message.
        QTest::addColumn<QStringList>("said"); // "category|text"
        QTest::addColumn<QString>("report");

        // The same text is passed to startFailure in the test below. It ends the reports about a
        // platform that cannot start, but is left out where the report can name the display that
        // did not open.
        const QString fatal = "This application failed to start because no Qt platform plugin could be initialized.";
        const QStringList none;
        QTest::newRow("X11 display refused") << QByteArray() << QByteArray(":9") << QByteArray() << none
                                             << QStringList { "qt.qpa.xcb|could not connect to display :9" }
                                             << "Quillmere: cannot open the display :9\n";
        // The option wins over DISPLAY: the report says :5, not :9.
        QTest::newRow("-display names the display")
            << QByteArray() << QByteArray(":9") << QByteArray() << QStringList { "-display", ":5" }
            << QStringList { "qt.qpa.xcb|could not connect to display :5" }
            << "Quillmere: cannot open the display :5\n";
        // WAYLAND_DISPLAY is unset, so the report falls back to the name wayland-0. DISPLAY is set
        // but plays no part, because the chosen platform is wayland, and the plugin message that
        // follows the display error is not repeated.
        QTest::newRow("Wayland chosen, no compositor")
            << QByteArray("wayland") << QByteArray(":9") << QByteArray() << none
            << QStringList { "qt.qpa.wayland|Failed to create wl_display (No such file or directory)",
                   "qt.qpa.plugin|Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found." }
            << "Quillmere: cannot open the display wayland-0\n";
        QTest::newRow("Wayland display named")
            << QByteArray() << QByteArray() << QByteArray("w-7") << none
            << QStringList { "qt.qpa.wayland|Failed to create wl_display (No such file or directory)" }
            << "Quillmere: cannot open the display w-7\n";
        // No display error among the messages, so the report names the platform and who chose it,
        // then quotes Qt's message with its category in front, then the fatal text.
        QTest::newRow("unknown platform from QT_QPA_PLATFORM")
            << QByteArray("bogus") << QByteArray(":9") << QByteArray() << none
            << QStringList { "qt.qpa.plugin|Could not find the Qt platform plugin \"bogus\" in \"\"" }
            << "Quillmere: Qt cannot start the platform \"bogus\" (chosen by QT_QPA_PLATFORM):\n"
               "qt.qpa.plugin: Could not find the Qt platform plugin \"bogus\" in \"\"\n"
                + fatal + "\n";
        // The category "default" is dropped: the message is quoted without a prefix.
        QTest::newRow("unknown platform from -platform")
            << QByteArray() << QByteArray(":9") << QByteArray() << QStringList { "-platform", "nope" }
            << QStringList { "default|a message without a category" }
            << "Quillmere: Qt cannot start the platform \"nope\" (chosen by -platform):\n"
               "a message without a category\n"
                + fatal + "\n";
#ifndef Q_OS_WIN
        // With no messages to quote, the fatal text follows the first line directly. Both displays
        // are set and the user chose nothing, hence the list "xcb;wayland" and "chosen by the
        // program".
        QTest::newRow("the program's choice without its plugin")
            << QByteArray() << QByteArray(":9") << QByteArray("w-1") << none << QStringList {}
            << "Quillmere: Qt cannot start the platform \"xcb;wayland\" (chosen by the program):\n" + fatal + "\n";
#endif
    }

    void reports_why_qt_cannot_start()
    {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, extraArguments);
        QFETCH(QStringList, said);
        QFETCH(QString, report);

        Arguments arguments("/opt/some where/Quillmere", extraArguments);
        // Made from the same inputs as in chooses(), because the report depends on them: they
        // settle the display's name and whether the variable, the option or the program chose the
        // platform.
        const DisplayChoice choice(arguments.argc(), arguments.argv(), { value(qpa), value(display), value(wayland) });
        std::vector<DisplayChoice::QtMessage> messages;
        // Splits at the first bar only: section 0 is the category, and everything from section 1
        // on is the text, which may itself contain bars. An empty list leaves messages empty.
        for (const QString &m : said)
            messages.push_back({ m.section(u'|', 0, 0).toStdString(), m.section(u'|', 1) });
        QCOMPARE(QString::fromStdString(choice.startFailure(
                     messages, "This application failed to start because no Qt platform plugin could be initialized.")),
            report);
    }
};

// Runs on a QCoreApplication, which loads no platform plugin, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
