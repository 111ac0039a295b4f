/*
 * Checks how the application turns a message or a thrown exception into an error box. The
 * table-driven tests compare the functions that derive the box's title from a program path and its
 * text from a message, with no box involved. The others go through the running Application, either
 * with a presenter that records what would be shown or with the real modal box. The presenter
 * belongs to the one application object and stays set after a test returns, so a test that raises
 * errors first sets its own.
 */
#include "app/ErrorBox.h"
#include "support/AppTest.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    // The application names its installed desktop entry to the window
    // system.
    void desktopFileNameNamesTheInstalledEntry()
    {
        const QString name = QGuiApplication::desktopFileName();
        QVERIFY(!name.isEmpty());
        // The name must equal the base name of a .desktop.in template in the resources folder; on
        // failure the name itself is printed.
        QVERIFY2(QFile::exists(QStringLiteral(QUILLMERE_RESOURCES_DIR "/%1.desktop.in").arg(name)), qPrintable(name));
    }

    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/Quillmere"
                               << "Quillmere";
        // The backslash has to count as a folder separator on every platform. After the cut at the
        // full stop, QUILLMERE keeps its first letter and the rest is lowered.
        QTest::newRow("windows exe, capitals") << "C:\\Tools\\QUILLMERE.EXE"
                                               << "Quillmere";
        QTest::newRow("cut at first full stop") << "/opt/Quill.Mere.bin"
                                                << "Quill";
        QTest::newRow("first letter kept as it is") << "/x/qUILL"
                                                    << "quill";
        QTest::newRow("no folder") << "Quillmere"
                                   << "Quillmere";
        // Lowering must work on Unicode letters: an ASCII-only conversion would leave ПРОГРАММА as
        // it is.
        QTest::newRow("Cyrillic") << "/x/ПРОГРАММА"
                                  << "Программа";
    }

    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(errorbox::applicationTitle(path), title);
    }

    void messageText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter gets a full stop") << "Unable to write to /x/prog.ini"
                                                 << "Unable to write to /x/prog.ini.";
        // The last character is compared with the full stop by code: the quote is 0x27 and the
        // full stop 0x2E, so nothing is added.
        QTest::newRow("quote sorts before the full stop") << "Invalid data type for 'Productid'"
                                                          << "Invalid data type for 'Productid'";
        QTest::newRow("full stop kept") << "Done."
                                        << "Done.";
        QTest::newRow("exclamation sorts before") << "Stop!"
                                                  << "Stop!";
        QTest::newRow("comma sorts before") << "a,"
                                            << "a,";
        // The slash, 0x2F, comes directly after the full stop, which makes it the lowest character
        // that still gets one.
        QTest::newRow("slash sorts after") << "path/"
                                           << "path/.";
        QTest::newRow("digit sorts after") << "code 5"
                                           << "code 5.";
        QTest::newRow("Cyrillic sorts after") << "Ошибка"
                                              << "Ошибка.";
        // There is no last character to compare, so this case must be handled before looking at
        // one.
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }

    void messageText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorbox::messageText(message), shown);
    }

    // A handler's exception ends that handler only; the next event is
    // handled as usual, and the box shows the message under the title.
    void notifyShowsAThrownErrorAndGoesOn()
    {
        auto *app = static_cast<Application *>(qApp);
        QStringList shown;
        // Joining title and text into one entry lets a single comparison check both, and the
        // length of the list gives the number of boxes.
        app->setErrorPresenter([&](const QString &title, const QString &text) { shown << title + "|" + text; });

        int handled = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            ++handled;
            // Throwing on the first tick alone leaves the later ticks to prove that the timer and
            // the event loop survived the exception.
            if (handled == 1)
                throw std::runtime_error("Unable to write to /x/prog.ini");
        });
        timer.start(1);
        QTRY_VERIFY(handled >= 3);
        timer.stop();
        // The full stop comes from the message rule, since the text ends in a letter. Comparing
        // the whole list also fails if the error was shown twice.
        QTRY_COMPARE(shown, QStringList { app->title() + "|Unable to write to /x/prog.ini." });
    }

    // The real box: a stop icon, one OK button, the title and the text; the
    // program goes on once it is closed.
    void realBoxHasStopIconAndOk()
    {
        auto *app = static_cast<Application *>(qApp);
        app->setErrorPresenter({}); // the real message box
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        int buttons = 0;
        // showError blocks until the box is closed, so the inspection is queued beforehand and
        // runs inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons().size();
            // The click closes the box and lets showError return; without it the test would hang
            // here.
            box->button(QMessageBox::Ok)->click();
        });
        app->showError("Bad value");
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(title, app->title());
        QCOMPARE(text, QString("Bad value."));
        QCOMPARE(buttons, 1);
    }

    // An error that repeats while its box is open does not open a second box.
    void repeatedErrorDoesNotStackBoxes()
    {
        auto *app = static_cast<Application *>(qApp);
        int boxes = 0;
        // Reporting from inside the presenter imitates errors that arrive while a box is open. The
        // outer "Same" counts 1 and its nested "Same" is dropped; "Other" counts 2, and both
        // errors nested in that one are dropped because their boxes are still open.
        app->setErrorPresenter([&](const QString &, const QString &) {
            ++boxes;
            app->showError("Same"); // the same error again while the box is open
            app->showError("Other");
        });
        app->showError("Same");
        QCOMPARE(boxes, 2); // "Same" once, "Other" once
        app->showError("Same");
        QCOMPARE(boxes, 4); // closed boxes do not block a later error
    }
};

QUILLMERE_TEST_MAIN(TestErrorBox)

#include "tst_errorbox.moc"
