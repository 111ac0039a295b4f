#include "controls/WindowBounds.h"
#include "forms/Unit1.h"
#include "support/AppTest.h"
#include "support/FailingOpen.h"
#include "support/FailingWrite.h"
#include "support/Fakes.h"
#include "support/Files.h"
#include "support/RecordedUmask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>

namespace {

QString labelText(const TQuillmere &w, const char *name)
{
    return w.findChild<QLabel *>(name)->text();
}

} // namespace

class TestLaunchStatistics : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_errors.clear();
        recordErrors(m_errors);
    }

    void cleanup()
    {
        failOpens("", 0);
        failCreates(false);
        limitWrites("", {});
    }

    void newFileHasTheDesignedLayout()
    {
        FakeServices s;
        {
            TQuillmere w(s.services);
            QCOMPARE(labelText(w, "Label7"), "1");
            QCOMPARE(w.outerBounds(), TQuillmere::DesignedBounds);
            s.clock.moment += std::chrono::minutes(90); // closing time differs from start
            QVERIFY(w.close());
        }
        QCOMPARE(contents(s.iniPath()),
            QByteArray("[START]\n"
                       "CountStart=1\n"
                       "LastDate=2027-01-15\n"
                       "LastTime=09:30:00\n"
                       "[Quillmere]\n"
                       "Top=134\n"
                       "Left=153\n"
                       "Width=506\n"
                       "Height=319\n"));
        QVERIFY(m_errors.isEmpty());
    }

    void readsCountAndBounds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        QTest::addColumn<QRect>("bounds");
        const QRect designed = TQuillmere::DesignedBounds;
        QTest::newRow("41") << QByteArray("[START]\nCountStart=41\n") << "42" << 42 << designed;
        QTest::newRow("letters") << QByteArray("[START]\nCountStart=abc\n") << "1" << 1 << designed;
        QTest::newRow("empty") << QByteArray("[START]\nCountStart=\n") << "1" << 1 << designed;
        QTest::newRow("0x10") << QByteArray("[START]\nCountStart=0x10\n") << "17" << 17 << designed;
        QTest::newRow("negative") << QByteArray("[START]\nCountStart=-5\n") << "-4" << -4 << designed;
        QTest::newRow("largest wraps") << QByteArray("[START]\nCountStart=2147483647\n") << "-2147483648"
                                       << int(-2147483647 - 1) << designed;
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x01[[[\n=\n", 9) << "1" << 1 << designed;
        QTest::newRow("bounds") << QByteArray("[Quillmere]\nTop=10\nLeft=20\nWidth=600\nHeight=300\n") << "1" << 1
                                << QRect(20, 10, 600, 300);
        QTest::newRow("bad Width keeps current width")
            << QByteArray("[quillmere]\ntop=10\nleft=20\nwidth=wide\nheight=300\n") << "1" << 1
            << QRect(20, 10, 506, 300);
    }

    void readsCountAndBounds()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(int, written);
        QFETCH(QRect, bounds);
        FakeServices s;
        put(s.iniPath(), file);
        TQuillmere w(s.services);
        QCOMPARE(labelText(w, "Label7"), shown);
        QCOMPARE(w.outerBounds(), bounds);
        QVERIFY(w.close());
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.contains("CountStart=" + QByteArray::number(written) + "\n"), after.constData());
    }

    void datesShowThisRunAndKeepTheStoredOnes()
    {
        FakeServices s;
        put(s.iniPath(), "[START]\nCountStart=3\nLastDate=01.01.2001\nLastTime=23:59:59\n");
        TQuillmere w(s.services);
        QCOMPARE(labelText(w, "Label9"), "2027-01-15");
        QCOMPARE(labelText(w, "Label10"), "08:00:00");
    }

    void boundsRoundTripWithoutDrift()
    {
        FakeServices s;
        put(s.iniPath(), "[Quillmere]\nTop=77\nLeft=66\nWidth=555\nHeight=333\n");
        for (int run = 0; run < 2; ++run) {
            TQuillmere w(s.services);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            if (run == 0) {
                // Once the frame is known, the window itself has those bounds.
                QTest::qWait(WindowBounds::SettleMilliseconds + 100);
                QCOMPARE(w.frameGeometry(), QRect(66, 77, 555, 333));
            }
            QVERIFY(w.close());
        }
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.startsWith("[Quillmere]\nTop=77\nLeft=66\nWidth=555\nHeight=333\n[START]"), after.constData());
    }

    // Bounds are kept usable by the rule for their origin. The user's stay
    // exactly as left, partly off the screens too, while a user could have
    // made them and the title bar can be taken hold of; the program's are
    // whole on the screens. Bounds that fail their rule are made to fit and
    // moved, as little as can be, to lie whole on a screen.
    void boundsAreKeptUsable_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<bool>("users");
        QTest::addColumn<QRect>("kept");
        const QList<QRect> one { QRect(0, 0, 1280, 1024) };
        const QList<QRect> leftOfPrimary { QRect(0, 0, 1920, 1080), QRect(-1920, 0, 1920, 1080) };
        const QList<QRect> sideBySide { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
        // QT_SCALE_FACTOR=2 on 1280 x 1024: a screen of 640 x 512.
        const QList<QRect> scaled { QRect(0, 0, 640, 512) };

        QTest::newRow("designed") << QRect(153, 134, 506, 319) << one << true << QRect(153, 134, 506, 319);
        QTest::newRow("on a monitor left of the primary")
            << QRect(-1500, 100, 600, 400) << leftOfPrimary << true << QRect(-1500, 100, 600, 400);
        QTest::newRow("across two monitors")
            << QRect(100, 100, 3000, 500) << sideBySide << true << QRect(100, 100, 3000, 500);
        QTest::newRow("whole, touching every edge")
            << QRect(0, 0, 1280, 1024) << one << true << QRect(0, 0, 1280, 1024);
        QTest::newRow("user's, hanging off the right and bottom")
            << QRect(1200, 900, 506, 319) << one << true << QRect(1200, 900, 506, 319);
        QTest::newRow("user's, mostly on the second screen")
            << QRect(3000, 100, 506, 319) << sideBySide << true << QRect(3000, 100, 506, 319);
        QTest::newRow("user's, over the gap below the smaller screen")
            << QRect(1900, 900, 506, 319) << sideBySide << true << QRect(1900, 900, 506, 319);
        QTest::newRow("user's, wider than either screen, hanging off")
            << QRect(500, 900, 2500, 300) << sideBySide << true << QRect(500, 900, 2500, 300);
        QTest::newRow("user's, 40 px of the title bar on the screen")
            << QRect(1240, 500, 506, 319) << one << true << QRect(1240, 500, 506, 319);
        QTest::newRow("user's, 39 px of the title bar on the screen")
            << QRect(1241, 500, 506, 319) << one << true << QRect(774, 500, 506, 319);
        QTest::newRow("user's, title bar below the bottom edge")
            << QRect(100, 1000, 506, 319) << one << true << QRect(100, 705, 506, 319);
        QTest::newRow("user's, frame a little above the top")
            << QRect(100, -5, 506, 319) << one << true << QRect(100, 0, 506, 319);
        QTest::newRow("user's, title bar above the screen")
            << QRect(200, -400, 506, 319) << one << true << QRect(200, 0, 506, 319);
        QTest::newRow("user's, title bar off every screen")
            << QRect(-100000, 100000, 506, 319) << one << true << QRect(0, 705, 506, 319);
        QTest::newRow("user's, nearest of two screens")
            << QRect(5000, 200, 506, 319) << sideBySide << true << QRect(2694, 200, 506, 319);
        QTest::newRow("Width=5000 at Left=153")
            << QRect(153, 134, 5000, 319) << one << true << QRect(0, 134, 1280, 319);
        QTest::newRow("30000 x 30000") << QRect(0, 0, 30000, 30000) << one << true << QRect(0, 0, 1280, 1024);
        QTest::newRow("user's, as small as the window goes")
            << QRect(100, 100, 253, 160) << one << true << QRect(100, 100, 253, 160);
        QTest::newRow("user's, as small as the window goes, hanging off")
            << QRect(1200, 900, 253, 160) << one << true << QRect(1200, 900, 253, 160);
        QTest::newRow("a pixel narrower than the window goes")
            << QRect(100, 100, 252, 160) << one << true << QRect(100, 100, 253, 160);
        QTest::newRow("zero and negative size") << QRect(153, 134, 0, -5) << one << true << QRect(153, 134, 253, 160);
        QTest::newRow("no screen known") << QRect(-100000, 5, 30000, 1) << QList<QRect> {} << true
                                         << QRect(-100000, 5, 30000, 160);

        QTest::newRow("designed, at scale 2")
            << QRect(153, 134, 506, 319) << scaled << false << QRect(134, 134, 506, 319);
        QTest::newRow("information window, at scale 2")
            << QRect(192, 114, 414, 446) << scaled << false << QRect(192, 66, 414, 446);
        QTest::newRow("program's, hanging off the right and bottom")
            << QRect(1200, 900, 506, 319) << one << false << QRect(774, 705, 506, 319);
        QTest::newRow("program's, mostly on the second screen")
            << QRect(3000, 100, 506, 319) << sideBySide << false << QRect(2694, 100, 506, 319);
        QTest::newRow("program's, over the gap below the smaller screen")
            << QRect(1900, 900, 506, 319) << sideBySide << false << QRect(1920, 705, 506, 319);
        QTest::newRow("program's, wider than either screen, hanging off")
            << QRect(500, 900, 2500, 300) << sideBySide << false << QRect(500, 780, 2500, 300);
    }

    void boundsAreKeptUsable()
    {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(bool, users);
        QFETCH(QRect, kept);
        const QSize minimum = TQuillmere::DesignedBounds.size() / 2;
        QCOMPARE(
            users ? WindowBounds::reachable(stored, screens, minimum) : WindowBounds::whole(stored, screens, minimum),
            kept);
    }

    // At a fractional scale Qt rounds the frame's extents and the screen's
    // size to whole logical pixels: bounds whole on the screen in logical
    // pixels are moved, or made smaller where they cannot move, until every
    // device pixel they may cover is on the screen. The frame is openbox's
    // (1, 20, 1, 5 device pixels), as Qt reports it at scale 1.5.
    void wholeInDevicePixels_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("kept");
        // 640 x 480 at scale 1.5: a screen of 427 x 320 logical pixels,
        // 640.5 x 480 device pixels by Qt's reckoning.
        const QRect small(0, 0, 427, 320);
        QTest::newRow("scale 1: as it is")
            << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480) << qreal(1) << QRect(0, 0, 640, 480);
        QTest::newRow("main window as wide as the screen, one pixel from the top")
            << QRect(0, 1, 427, 319) << small << qreal(1.5) << QRect(0, 0, 426, 319);
        QTest::newRow("information window against the right edge, as high as the screen")
            << QRect(13, 0, 414, 320) << small << qreal(1.5) << QRect(12, 0, 414, 319);
        QTest::newRow("the same on a second screen")
            << QRect(1293, 0, 414, 320) << QRect(1280, 0, 427, 320) << qreal(1.5) << QRect(1292, 0, 414, 319);
        QTest::newRow("not whole on the screen: as it is")
            << QRect(400, 100, 100, 100) << small << qreal(1.5) << QRect(400, 100, 100, 100);
    }

    void wholeInDevicePixels()
    {
        QFETCH(QRect, outer);
        QFETCH(QRect, screen);
        QFETCH(qreal, scale);
        QFETCH(QRect, kept);
        const QMargins frame = scale == 1 ? QMargins(1, 20, 1, 5) : QMargins(1, 13, 1, 3);
        QCOMPARE(WindowBounds::withinDevicePixels(outer, screen, frame, scale), kept);
    }

    // The window made as small as it goes (asked for 200 x 120) reopens at
    // exactly the size and place it had: the user cannot make it smaller
    // than stored bounds may be.
    void aWindowMadeAsSmallAsItGoesReopensSo()
    {
        FakeServices s;
        QRect left;
        {
            TQuillmere w(s.services);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(WindowBounds::SettleMilliseconds + 100); // past the frame fitting
            w.resize(200, 120);
            QTRY_VERIFY(w.frameGeometry().width() < TQuillmere::DesignedBounds.width());
            left = w.frameGeometry();
            QVERIFY(w.close());
        }
        TQuillmere w(s.services);
        QCOMPARE(w.outerBounds(), left);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(WindowBounds::SettleMilliseconds + 100);
        QCOMPARE(w.frameGeometry(), left);
    }

    // A secondary window placed by the program partly off the screen (the
    // information window at a large scale) is whole on it once shown.
    void aWindowIsWholeOnTheScreenWhenShown()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget window;
        auto *bounds = new WindowBounds(&window);
        bounds->setOuter(QRect(screen.right() - 99, 100, 300, 200));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.frameGeometry(), QRect(screen.right() + 1 - 300, 100, 300, 200));
        QVERIFY(screen.contains(window.frameGeometry()));
        // Hidden and shown again, it stays where it is now.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), QRect(screen.right() + 1 - 300, 100, 300, 200));
    }

    // While the window settles, the window system may answer an earlier
    // request after a later one: a window manager maps the window with the
    // bounds it was made with, a busy server answers a move after the
    // resize that followed it. Such an answer is not the user's: the window
    // keeps the bounds it was given, and is asked for them again when no
    // later answer comes. Bounds never asked for are the user's.
    void aLateAnswerToAnEarlierRequestIsNotTheUsers_data()
    {
        // The client bounds answered: those the window was made with, the
        // place asked for with the size it was made with, or new ones.
        // It comes at once, or in the settling time's last look's shadow:
        // after the window last looked at its frame, before it settles.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("atTheEnd");
        QTest::newRow("the bounds it was made with") << 0 << false;
        QTest::newRow("the place asked for with the size it was made with") << 1 << false;
        QTest::newRow("bounds never asked for") << 2 << false;
        QTest::newRow("the bounds it was made with, as it settles") << 0 << true;
        QTest::newRow("bounds never asked for, as it settles") << 2 << true;
    }

    void aLateAnswerToAnEarlierRequestIsNotTheUsers()
    {
        QFETCH(int, answer);
        QFETCH(bool, atTheEnd);
        const QRect made(20, 30, 200, 100);
        const QRect given(100, 110, 300, 200);
        QWidget window;
        window.setGeometry(made);
        auto *bounds = new WindowBounds(&window);
        bounds->setOuter(given);
        QElapsedTimer shown;
        shown.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), given);
        const QRect asked = window.geometry();
        const QRect answered[] = { made, QRect(asked.topLeft(), made.size()), asked.adjusted(20, 20, 30, 30) };
        if (atTheEnd)
            QTest::qWait(int(WindowBounds::SettleMilliseconds - 30 - shown.elapsed()));
        window.setGeometry(answered[answer]); // as the window system answers
        if (answer == 2) {
            QTest::qWait(WindowBounds::SettleMilliseconds + 100);
            QCOMPARE(window.geometry(), answered[answer]);
            QVERIFY(!bounds->asGiven());
            QCOMPARE(bounds->outer(), window.frameGeometry());
        } else {
            QTRY_COMPARE(window.frameGeometry(), given);
            // Still so once settled: what closing would store.
            QTest::qWait(int(WindowBounds::SettleMilliseconds + 100 - shown.elapsed()));
            QCOMPARE(window.frameGeometry(), given);
            QVERIFY(bounds->asGiven());
            QCOMPARE(bounds->outer(), given);
        }
    }

    // The main window itself, on the one screen there is offscreen:
    // absurd stored bounds are applied and then made sane before the window
    // first shows, and the sane bounds are what closing stores.
    void absurdStoredBoundsOpenASaneWindow()
    {
        FakeServices s;
        put(s.iniPath(), "[Quillmere]\nTop=100000\nLeft=-100000\nWidth=30000\nHeight=30000\n");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        {
            TQuillmere w(s.services);
            QCOMPARE(w.outerBounds(), screen);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(screen.contains(w.frameGeometry()));
            QVERIFY(w.close());
        }
        const QString stored = QStringLiteral("[Quillmere]\nTop=%1\nLeft=%2\nWidth=%3\nHeight=%4\n")
                                   .arg(screen.top())
                                   .arg(screen.left());
        const QByteArray expected = stored.arg(screen.width()).arg(screen.height()).toLatin1();
        QVERIFY(contents(s.iniPath()).startsWith(expected));
    }

    void movedAndResizedWindowIsStored()
    {
        FakeServices s;
        QRect outer;
        {
            TQuillmere w(s.services);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(WindowBounds::SettleMilliseconds + 100); // past the frame fitting
            w.move(40, 50);
            w.resize(610, 420);
            QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(40, 50));
            outer = w.frameGeometry();
            QVERIFY(w.close());
        }
        const QByteArray after = contents(s.iniPath());
        const QString stored = QStringLiteral("[Quillmere]\nTop=50\nLeft=40\nWidth=%1\nHeight=%2\n");
        QVERIFY2(after.endsWith(stored.arg(outer.width()).arg(outer.height()).toLatin1()), after.constData());
    }

    // A failed write ends the close: the window stays open, the error box
    // names the file, and the next close starts again from the first write.
    void writeFailureKeepsWindowOpenAndRetries()
    {
        FakeServices s;
        put(s.iniPath(), "[START]\nCountStart=7\n");
        TQuillmere w(s.services);
        w.show();
        QVERIFY(QFile::remove(s.iniPath()));
        QVERIFY(QDir(s.folder.path()).mkdir("prog.ini"));

        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QTRY_COMPARE(m_errors, QStringList { "Unable to write to " + s.iniPath() + "." });

        QVERIFY(QDir(s.folder.path()).rmdir("prog.ini"));
        QVERIFY(w.close());
        QVERIFY(contents(s.iniPath()).startsWith("[START]\nCountStart=8\nLastDate="));
    }

    // prog.ini holds 41 and its opens fail for a while (another program
    // holds it, a permission comes late). Start-up opens it once, whatever
    // happens; the count stored is counted on from what the file holds,
    // never from the defaults that a failed read gave; while it cannot be
    // read, every close shows the error box and leaves the file as it is.
    void anOpenThatFailsIsTriedOnceAtStartAndLosesNoCount_data()
    {
        QTest::addColumn<int>("failures"); // negative: every open fails
        QTest::addColumn<int>("failedCloses");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0 << 0 << "42";
        QTest::newRow("the first") << 1 << 0 << "1";
        QTest::newRow("the first two") << 2 << 1 << "1";
        QTest::newRow("every one") << -1 << 3 << "1";
    }

    void anOpenThatFailsIsTriedOnceAtStartAndLosesNoCount()
    {
        QFETCH(int, failures);
        QFETCH(int, failedCloses);
        QFETCH(QString, shown);
        FakeServices s;
        const QByteArray held = "[START]\nCountStart=41\n";
        put(s.iniPath(), held);
        failOpens("prog.ini", failures);
        TQuillmere w(s.services);
        QCOMPARE(opensCounted(), 1);
        QCOMPARE(labelText(w, "Label7"), shown);

        for (int i = 1; i <= failedCloses; ++i) {
            QVERIFY(!w.close());
            QTRY_COMPARE(m_errors.size(), i);
            QCOMPARE(m_errors.last(), "Unable to write to " + s.iniPath() + ".");
            const FailuresPaused look;
            QCOMPARE(contents(s.iniPath()), held);
        }
        const bool closes = failures >= 0;
        QCOMPARE(w.close(), closes);
        failOpens("", 0);
        if (closes)
            QVERIFY(contents(s.iniPath()).startsWith("[START]\nCountStart=42\n"));
        else
            QCOMPARE(contents(s.iniPath()), held);
    }

    // A start whose read of prog.ini failed (another program held it)
    // opens the window at the designed place with a count of 1. Closing
    // counts on from what the file holds, and keeps the bounds the file
    // holds where the window was neither moved nor resized; a window the
    // user moved stores its new bounds.
    void aStartWhoseReadFailedKeepsTheStoredBounds_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("not moved") << false;
        QTest::newRow("moved") << true;
    }

    void aStartWhoseReadFailedKeepsTheStoredBounds()
    {
        QFETCH(bool, moved);
        FakeServices s;
        put(s.iniPath(), "[START]\nCountStart=41\n[Quillmere]\nTop=300\nLeft=400\nWidth=600\nHeight=400\n");
        failOpens("prog.ini", 1);
        QRect expected(400, 300, 600, 400);
        {
            TQuillmere w(s.services);
            QCOMPARE(labelText(w, "Label7"), "1");
            QCOMPARE(w.outerBounds(), TQuillmere::DesignedBounds);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::qWait(WindowBounds::SettleMilliseconds + 100); // past the frame fitting
            if (moved) {
                w.move(40, 50);
                QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(40, 50));
                expected = w.frameGeometry();
            }
            QVERIFY(w.close());
        }
        const QByteArray after = contents(s.iniPath());
        QVERIFY2(after.startsWith("[START]\nCountStart=42\n"), after.constData());
        const QString stored = QStringLiteral("[Quillmere]\nTop=%1\nLeft=%2\nWidth=%3\nHeight=%4\n")
                                   .arg(expected.top())
                                   .arg(expected.left())
                                   .arg(expected.width())
                                   .arg(expected.height());
        QVERIFY2(after.contains(stored.toLatin1()), after.constData());
    }

    // Closing never sets the process's umask, which the CD reader's and
    // Qt's threads share: a new prog.ini gets the mode that the umask gives
    // it, from the system.
    void aCloseNeverSetsTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        QTest::newRow("027") << 027 << 0640;
        QTest::newRow("077") << 077 << 0600;
        QTest::newRow("002") << 002 << 0664;
    }

    void aCloseNeverSetsTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        FakeServices s;
        const mode_t before = ::umask(static_cast<mode_t>(mask));
        int calls = -1;
        {
            TQuillmere w(s.services);
            forgetUmaskCalls();
            QVERIFY(w.close());
            calls = umaskCalls();
        }
        ::umask(before);
        QCOMPARE(calls, 0);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(s.iniPath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }

    // In a folder that takes no new files, prog.ini is overwritten in
    // place. A disk that fills up meanwhile (a copy-on-write file system
    // needs new blocks for the old bytes too) cuts the new bytes short and
    // then the old ones put back: the file on the disk is torn. The close
    // reports the failure; the next close writes the whole file from what
    // the program knows, not edits on top of the torn one.
    void aTornOverwriteIsWrittenWholeByTheNextClose()
    {
        FakeServices s;
        const QByteArray before = "[START]\nCountStart=9\nNote=kept\n[Quillmere]\nTop=300\nLeft=400\nWidth=600\n"
                                  "Height=400\n";
        put(s.iniPath(), before);
        TQuillmere w(s.services);
        failCreates(true);
        // The new bytes stop 26 bytes in, the old ones put back 7 bytes in.
        limitWrites("prog.ini", { 26, 7 });
        QVERIFY(!w.close());
        QTRY_COMPARE(m_errors, QStringList { "Unable to write to " + s.iniPath() + "." });
        QVERIFY(contents(s.iniPath()).startsWith("[START]\nCountStart=10\nNotekept\n")); // torn

        limitWrites("", {});
        QVERIFY(w.close());
        QCOMPARE(contents(s.iniPath()),
            QByteArray("[START]\nCountStart=10\nNote=kept\nLastDate=2027-01-15\nLastTime=08:00:00\n[Quillmere]\n"
                       "Top=300\nLeft=400\nWidth=600\nHeight=400\n"));
    }

    void settingsLiveBesideTheExecutableNotTheWorkingFolder()
    {
        FakeServices s;
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        {
            TQuillmere w(s.services);
            QVERIFY(w.close());
        }
        QDir::setCurrent(before);
        QVERIFY(QFile::exists(s.iniPath()));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

private:
    QStringList m_errors;
};

QUILLMERE_TEST_MAIN(TestLaunchStatistics)

#include "tst_launchstatistics.moc"
