/*
 * Checks the About window against its designed layout and drives it through the main window's menu
 * action. A fresh set of fake services, a main window and an About window are built for each test
 * function and data row, and taken down in the opposite order. Tests that need the window open
 * share one helper: it queues a callback, triggers the menu action and returns once the callback
 * has closed the window, so values noted while it was open can be compared afterwards. Reported
 * errors collect in a list the tests read, and the system facts come from fakes that a test
 * changes before opening.
 */
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/AppTest.h"
#include "support/Fakes.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // One test object serves all the test functions, so an error left by an earlier one would
        // still be in the list.
        m_errors.clear();
        recordErrors(m_errors);
        // The services come first: both windows are constructed on them.
        m_services = std::make_unique<FakeServices>();
        m_main = std::make_unique<TQuillmere>(m_services->services);
        m_about = std::make_unique<TAboutBox>(m_services->services);
    }

    void cleanup()
    {
        // The windows were built on m_services->services, so they are destroyed before it.
        m_about.reset();
        m_main.reset();
        m_services.reset();
    }

    void layoutAsDesigned_data()
    {
        // Label6 and Label8 have an empty text here because they are filled on opening, and this
        // test never opens the window. pos() counts from the parent widget, so two rows can share
        // the position 8, 8.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Panel1") << "Panel1" << QPoint(8, 8) << ""
                                << "Всё о программе Quillmere 3.0";
        QTest::newRow("ProgramIcon") << "ProgramIcon" << QPoint(8, 8) << ""
                                     << "";
        QTest::newRow("ProductName") << "ProductName" << QPoint(88, 16) << "ПРОГРАММА"
                                     << "";
        QTest::newRow("Version") << "Version" << QPoint(88, 40) << "ВЕРСИЯ"
                                 << "";
        QTest::newRow("Label1") << "Label1" << QPoint(88, 64) << "РАЗРАБОТЧИК"
                                << "";
        QTest::newRow("Label2") << "Label2" << QPoint(192, 16) << "Quillmere"
                                << "";
        QTest::newRow("Label3") << "Label3" << QPoint(208, 40) << "3.0"
                                << "";
        QTest::newRow("Label4") << "Label4" << QPoint(176, 64) << "Данварроу"
                                << "";
        QTest::newRow("Label5") << "Label5" << QPoint(88, 88) << "ОС"
                                << "";
        QTest::newRow("Label6") << "Label6" << QPoint(192, 88) << ""
                                << "Ваша операционная система";
        QTest::newRow("Label7") << "Label7" << QPoint(88, 112) << "ПОЛЬЗОВАТЕЛЬ"
                                << "";
        QTest::newRow("Label8") << "Label8" << QPoint(192, 112) << ""
                                << "Это , собственно, Вы";
        QTest::newRow("OKButton") << "OKButton" << QPoint(207, 172) << "OK"
                                  << "";
    }

    void layoutAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        m_about->ensurePolished(); // as laid out for showing
        auto *w = m_about->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->pos(), position);
        QCOMPARE(w->toolTip(), hint);
        // A label narrower than its text would cut it off. An empty text needs no width, so the
        // rows of Label6 and Label8 pass this check at any width.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        }
        if (auto *button = qobject_cast<QPushButton *>(w))
            QVERIFY(button->isDefault());
        QCOMPARE(m_about->size(), QSize(457, 200));
        QCOMPARE(m_about->windowTitle(), "About");
    }

    // The picture is a baseline JFIF JPEG of 91 x 120 with three components,
    // drawn stretched over the 65 x 121 picture control.
    void pictureIsABaselineJpegStretched()
    {
        QFile file(":/pictures/singer.jpg");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        QVERIFY(jpeg.startsWith("\xff\xd8\xff\xe0"));
        // Bytes 0 to 3 are the start-of-image and APP0 markers, and bytes 4 and 5 the segment's
        // length, so the identifier begins at 6. The explicit length 5 keeps its closing zero
        // byte.
        QCOMPARE(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
        const int sof = jpeg.indexOf("\xff\xc0");
        QVERIFY(sof > 0);
        QVERIFY(!jpeg.contains("\xff\xc2")); // not progressive
        // Two marker bytes and two length bytes precede the frame header's data, hence sof + 4:
        // 0x08 bits, height 0x0078 = 120, width 0x005B = 91, then 3. Without the explicit length 6
        // the literal would end at its first zero byte.
        QCOMPARE(jpeg.mid(sof + 4, 6), QByteArray("\x08\x00\x78\x00\x5b\x03", 6)); // 8 bits, 120 x 91, 3 components

        openAndClose();
        auto *picture = m_about->findChild<QLabel *>("ProgramIcon");
        QCOMPARE(picture->size(), QSize(65, 121));
        QVERIFY(picture->hasScaledContents());
        // The pixmap keeps its own 91 x 120; only the drawing is stretched to the label's size.
        QCOMPARE(picture->pixmap().size(), QSize(91, 120));
    }

    void readsTheFactsOncePerOpening()
    {
        openAndClose();
        QCOMPARE(label("Label6"), "Windows 7");
        QCOMPARE(label("Label8"), "Ada");
        QCOMPARE(
            m_services->facts.opened, std::vector<std::string> { "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION" });

        // Leaving the window for another and coming back reads nothing more.
        m_services->facts.values["ProductName"] = "Changed";
        // The events are sent by hand, as if the user had gone to another window and returned. Two
        // openings must leave two entries in `opened`; a read on activation would add a third.
        openAndClose([this] {
            QEvent deactivate(QEvent::WindowDeactivate);
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(m_about.get(), &deactivate);
            QCoreApplication::sendEvent(m_about.get(), &activate);
        });
        QCOMPARE(m_services->facts.opened.size(), std::size_t(2));
        QCOMPARE(label("Label6"), "Changed");
    }

    void keyThatWillNotOpenLeavesTheLabels()
    {
        m_services->facts.keyOpens = false;
        openAndClose();
        QCOMPARE(label("Label6"), "");
        QCOMPARE(label("Label8"), "");
    }

    void wrongTypeShowsTheErrorAndTheWindowStaysOpen()
    {
        m_services->facts.wrongType = "RegisteredOwner";
        bool openAfterError = false;
        // A failing QTRY_VERIFY returns from this lambda only: openAfterError then stays false,
        // and openAndClose() still closes the window.
        openAndClose([&] {
            QTRY_VERIFY(!m_errors.isEmpty());
            openAfterError = m_about->isVisible();
        });
        QCOMPARE(m_errors, QStringList { "Invalid data type for 'RegisteredOwner'" });
        QVERIFY(openAfterError);
        // The bad value is the owner's, so the product name must still have reached its label.
        QCOMPARE(label("Label6"), "Windows 7");
    }

    void centredFirstThenWhereItWasLeft()
    {
        // Where the window system has the frame: the widget's own idea of
        // its frame may lag behind it.
        QPoint first;
        QSize outer;
        openAndClose([&] {
            first = m_about->windowHandle()->framePosition();
            // The frame's margins are added because the window is centred with its title bar and
            // borders, not by its client area alone.
            outer = m_about->size().grownBy(m_about->windowHandle()->frameMargins());
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Integer division: for an unframed 457 x 200 window on a 1024 x 768 screen this gives
        // 283, 284.
        QCOMPARE(first, QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));

        QPoint second;
        // The first of these openings only moves the window, and the next one must find it there
        // instead of centred again.
        openAndClose([&] { m_about->move(40, 30); });
        openAndClose([&] { second = m_about->pos(); });
        QCOMPARE(second, QPoint(40, 30));
    }

    // The captions sized to their texts are sized again for the texts of
    // another language ("VERSION" is wider than "ВЕРСИЯ").
    void captionsFitTheirTextsInEveryLanguage()
    {
        TForm5 languages;
        openAndClose(); // first sized on the Russian texts
        // English, German, then Russian again, so each caption has to both grow and shrink with
        // its text while the same window object lives on.
        for (const auto switchTo : { &TForm5::SP2Click, &TForm5::SP3Click, &TForm5::SP1Click }) {
            (languages.*switchTo)();
            openAndClose([this] {
                for (const char *name : { "ProductName", "Version", "Label1" }) {
                    const QLabel *caption = m_about->findChild<QLabel *>(name);
                    QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()),
                        qPrintable(caption->text()));
                }
            });
        }
    }

    void okButtonCloses()
    {
        openAndClose([this] { m_about->findChild<QPushButton *>("OKButton")->click(); });
        QVERIFY(m_about->isHidden());
    }

private:
    // Opens the window through the main menu, runs `whileOpen` once it is
    // active, and closes it again.
    void openAndClose(const std::function<void()> &whileOpen = {})
    {
        // The callback is queued before the action is triggered, because trigger() does not return
        // until the window is closed; queued afterwards, it would never run. The callers rely on
        // this too: they read variables that whileOpen has set as soon as this method returns.
        QTimer::singleShot(0, this, [this, whileOpen] {
            QVERIFY(QTest::qWaitForWindowActive(m_about.get()));
            if (whileOpen)
                whileOpen();
            m_about->close();
        });
        m_main->findChild<QAction *>("N2")->trigger();
    }

    // The name must belong to an existing QLabel: the result of findChild() is used without a null
    // test.
    QString label(const char *name) const { return m_about->findChild<QLabel *>(name)->text(); }

    QStringList m_errors;
    // Declared before the windows that use it, so that it is also destroyed after them if
    // cleanup() has not run.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<TQuillmere> m_main;
    std::unique_ptr<TAboutBox> m_about;
};

QUILLMERE_TEST_MAIN(TestAbout)

#include "tst_about.moc"
