#include "clock/ClockChangeWatch.h"
#include "clock/SecondTimer.h"
#include "controls/PanelStatusBar.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "support/Fakes.h"
#include "sysinfo/DateTimeFormatPosix.h"

#include <QLabel>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <fcntl.h>

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_services = std::make_unique<FakeServices>();
        m_window = std::make_unique<TQuillmere>(m_services->services);
        m_bar = m_window->findChild<PanelStatusBar *>("StatusBar1");
    }

    void cleanup()
    {
        m_window.reset();
        m_services.reset();
    }

    void emptyBeforeTheFirstTick()
    {
        for (int panel : { 0, 1, 2, 3 })
            QCOMPARE(m_bar->panelText(panel), QString());
        QCOMPARE(label("Label4"), QString());
        QCOMPARE(label("Label5"), QString());
        // Running, and aimed at the next second of the clock (which stands
        // at a whole second): the first tick comes within one.
        auto *timer = m_window->findChild<SecondTimer *>("Timer1");
        QVERIFY(timer && timer->isActive());
        QVERIFY2(timer->remainingTime() > 900 && timer->remainingTime() <= 1001,
            qPrintable(QString::number(timer->remainingTime())));
    }

    // Each text asks for the moment afresh, in the order panel 0, panel 1,
    // Label4, Label5: with a clock that moves on a second per reading, each
    // shows a later moment than the one before.
    void oneTickInOrderAskingAfresh()
    {
        m_services->clock.step = std::chrono::seconds(1);
        m_services->keyState.on = true;
        m_window->Timer1Timer();
        QCOMPARE(m_bar->panelText(0), "2027-01-15");
        QCOMPARE(m_bar->panelText(1), "08:00:01");
        QCOMPARE(m_bar->panelText(3), "Num Lock");
        QCOMPARE(label("Label4"), "2027-01-15");
        QCOMPARE(label("Label5"), "08:00:03");
        QCOMPARE(m_services->keyState.asked, 1);
        QCOMPARE(m_bar->panelText(2), QString()); // the pointer's panel is not the timer's
    }

    // Dates past 2262 (where a nanosecond count of the clock overflows) show
    // as they are, in the clock and in the user's own formats.
    void datesFarAheadStayAsTheyAre()
    {
        const platform::TimePoint year2300 = platform::fromTimeT(10'413'792'000 + 12 * 3600); // 2300-01-01 12:00
        m_services->clock.moment = year2300;
        m_window->Timer1Timer();
        QCOMPARE(m_bar->panelText(0), "2300-01-01");
        QCOMPARE(label("Label5"), "12:00:00");

        qputenv("LC_ALL", "en_US.UTF-8");
        const platform::PosixDateTimeFormat formats;
        qputenv("LC_ALL", "C.UTF-8");
        QCOMPARE(formats.shortDate(year2300), "01/01/2300");
        QCOMPARE(platform::toTimeT(year2300 - std::chrono::microseconds(1)), 10'413'792'000 + 12 * 3600 - 1);
        QVERIFY(platform::SystemClock().now() > platform::fromTimeT(1'700'000'000));
    }

    void numLockFollowsTheKeyState()
    {
        m_services->keyState.on = true;
        m_window->Timer1Timer();
        QCOMPARE(m_bar->panelText(3), "Num Lock");
        m_services->keyState.on = false;
        m_window->Timer1Timer();
        QCOMPARE(m_bar->panelText(3), QString());
    }

    void timerTicksOnItsOwn()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!label("Label5").isEmpty(), 2500);
        QCOMPARE(label("Label5"), "08:00:00");
    }

    // The tick falls just after the wall clock's next second begins.
    void ticksAreAimedAtTheNextSecond_data()
    {
        QTest::addColumn<int>("microsecondsIntoTheSecond");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("the second has just begun") << 0 << 1001;
        QTest::newRow("a quarter in") << 250'000 << 751;
        QTest::newRow("a fraction of a millisecond in") << 250'400 << 751;
        QTest::newRow("a microsecond before the next") << 999'999 << 2;
    }

    void ticksAreAimedAtTheNextSecond()
    {
        QFETCH(int, microsecondsIntoTheSecond);
        QFETCH(int, milliseconds);
        const auto now = platform::fromTimeT(1'800'000'000) + std::chrono::microseconds(microsecondsIntoTheSecond);
        QCOMPARE(SecondTimer::untilNextTick(now).count(), milliseconds);
    }

    // The main window's timer and the information window's share one
    // timer aimed at the next second of the clock; a step of the clock,
    // forwards or back, aims it again as soon as the clock's watch tells.
    void bothWindowsShareOneTimerThatFollowsClockSteps()
    {
        FakeServices s;
        s.clock.moment = platform::fromTimeT(1'800'000'000) + std::chrono::milliseconds(250);
        TQuillmere main(s.services);
        TInformation information(s.services);
        auto *mainTimer = main.findChild<SecondTimer *>("Timer1");
        auto *informationTimer = information.findChild<SecondTimer *>("Timer1");
        const auto near
            = [](int remaining, int expected) { return remaining <= expected && remaining >= expected - 20; };
        QVERIFY2(near(mainTimer->remainingTime(), 751), qPrintable(QString::number(mainTimer->remainingTime())));
        QCOMPARE(informationTimer->remainingTime(), mainTimer->remainingTime());

        s.clock.set(s.clock.moment + std::chrono::milliseconds(650)); // forwards, to .900
        QTRY_VERIFY_WITH_TIMEOUT(near(mainTimer->remainingTime(), 101), 500);
        s.clock.set(s.clock.moment - std::chrono::milliseconds(800)); // back, to .100
        QTRY_VERIFY_WITH_TIMEOUT(near(informationTimer->remainingTime(), 901), 500);
    }

    // The system's watch waits for a moment no clock reaches (the kernel's
    // latest, in 2262), and one that expires all the same (a moment chosen
    // here a second ahead) is no change of the clock and waits again.
    void theSystemsWatchLastsAndOutlivesAnExpiry()
    {
        constexpr std::int64_t Year2200 = 7'258'118'400;
        const platform::SystemClockChangeWatch lasting;
        QVERIFY(lasting.descriptor() >= 0);
        QVERIFY2(lasting.expiry() > Year2200, qPrintable(QString::number(lasting.expiry())));

        platform::SystemClockChangeWatch soon(std::time(nullptr) + 1);
        QVERIFY(soon.expiry() <= std::time(nullptr) + 1);
        QSocketNotifier readable(soon.descriptor(), QSocketNotifier::Read);
        bool expired = false;
        connect(&readable, &QSocketNotifier::activated, [&expired] { expired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(expired, 5000);
        QVERIFY(!soon.takeChange());
        QVERIFY2(soon.expiry() > Year2200, qPrintable(QString::number(soon.expiry())));
    }

    // A watch whose timer the kernel does not take (a moment before 1970)
    // tells no change, and its descriptor stays open while it lives: a
    // notifier watching that number never watches another file's.
    void aWatchThatCannotBeSetKeepsItsDescriptor()
    {
        const platform::SystemClockChangeWatch unset(-1);
        QVERIFY(unset.descriptor() >= 0);
        QVERIFY(::fcntl(unset.descriptor(), F_GETFD) != -1);
        QCOMPARE(unset.expiry(), -1);
    }

    // A timer that fires before the wall clock's second has turned (the two
    // clocks disagree by a little) does not tick: the old second would show
    // twice. It waits for the new second instead.
    void anEarlyTickWaitsForTheSecond()
    {
        FakeServices s;
        s.clock.moment = platform::fromTimeT(1'800'000'000) + std::chrono::milliseconds(990);
        SecondTimer timer(s.clock);
        int ticks = 0;
        connect(&timer, &SecondTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QTest::qWait(100); // fires, finds the clock still at .990, waits again
        QCOMPARE(ticks, 0);
        QVERIFY(timer.remainingTime() <= 12);
        s.clock.moment = platform::fromTimeT(1'800'000'001) + std::chrono::milliseconds(1);
        QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, 100);
        QVERIFY(timer.remainingTime() > 900); // aimed at the next second
    }

    void pointerPositionOverTheFreeAreaOnly()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QWidget *client = m_window->centralWidget();
        QTest::mouseMove(client, QPoint(0, 33)); // just below Label1, at the left edge
        QTRY_COMPARE(m_bar->panelText(2), "0 33");
        QTest::mouseMove(client, QPoint(120, 57)); // over Explorer
        QTest::mouseMove(client, QPoint(300, 150)); // over Label7
        QTest::qWait(50);
        QCOMPARE(m_bar->panelText(2), "0 33");
        QTest::mouseMove(client, QPoint(470, 100));
        QTRY_COMPARE(m_bar->panelText(2), "470 100");
    }

    // A tick where only the time moved repaints the two time texts and
    // nothing else: an idle program redraws as little as it can.
    void aTickRepaintsOnlyTheTextsThatChanged()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->Timer1Timer();
        QTest::qWait(50);
        EventWatch painted(QEvent::Paint);
        for (QLabel *l : m_window->findChildren<QLabel *>())
            l->installEventFilter(&painted);
        EventWatch laidOut(QEvent::LayoutRequest);
        m_window->installEventFilter(&laidOut);
        for (QWidget *w : m_window->findChildren<QWidget *>())
            w->installEventFilter(&laidOut);
        m_services->clock.moment += std::chrono::seconds(1);
        m_window->Timer1Timer();
        QTRY_VERIFY(!painted.names.isEmpty());
        QTest::qWait(50);
        QCOMPARE(painted.names, (QSet<QString> { "Label5", "Panel1" }));
        // Nothing is laid out again: the texts keep their places.
        QCOMPARE(laidOut.names, QSet<QString>());
    }

private:
    // The names of the objects that received one type of event.
    struct EventWatch : QObject {
        explicit EventWatch(QEvent::Type type)
            : type(type)
        {
        }
        QEvent::Type type;
        QSet<QString> names;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == type)
                names.insert(watched->objectName());
            return false;
        }
    };

    QString label(const char *name) const { return m_window->findChild<QLabel *>(name)->text(); }

    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<TQuillmere> m_window;
    PanelStatusBar *m_bar = nullptr;
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
