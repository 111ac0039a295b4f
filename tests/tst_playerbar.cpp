/*
 * Drives the CD button bar directly through setState, recordError and simulated input, then reads
 * back the buttons or counts commandRequested signals. The last test covers the controller, whose
 * device comes from a factory passed in by the caller, so a fake one can report a chosen state
 * without a real drive.
 */
#include "cd/CdAudioController.h"
#include "controls/PlayerBar.h"
#include "support/Fakes.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

using platform::CdCommand;
using platform::CdState;

Q_DECLARE_METATYPE(platform::CdState)
Q_DECLARE_METATYPE(platform::CdCommand)

class TestPlayerBar : public QObject {
    Q_OBJECT

private slots:
    void buttonsInDesignedOrder()
    {
        PlayerBar bar;
        bar.resize(225, 20);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QStringList names;
        // Starts below zero so that a first button at x 0 still passes the strict comparison.
        int left = -1;
        for (CdCommand c : PlayerBar::Commands) {
            names << bar.button(c)->objectName();
            QVERIFY(bar.button(c)->x() > left);
            left = bar.button(c)->x();
            // Eight buttons of 27 pixels take 216 of the bar's 225.
            QVERIFY(bar.button(c)->width() >= 27);
        }
        QCOMPARE(names, (QStringList { "Play", "Pause", "Stop", "Next", "Prev", "Step", "Back", "Eject" }));
    }

    void enabledButtonsFollowTheState_data()
    {
        QTest::addColumn<CdState>("state");
        QTest::addColumn<QString>("enabled"); // one letter per button, in bar order
        QTest::newRow("no drive") << CdState::NoDrive << "--------";
        QTest::newRow("no disc") << CdState::NoDisc << "-------x";
        // Read against the bar order, this row leaves Pause and Stop disabled, at positions 1 and
        // 2.
        QTest::newRow("stopped") << CdState::Stopped << "x--xxxxx";
        QTest::newRow("playing") << CdState::Playing << "-xxxxxxx";
        QTest::newRow("paused") << CdState::Paused << "xxxxxxxx";
    }

    void enabledButtonsFollowTheState()
    {
        QFETCH(CdState, state);
        QFETCH(QString, enabled);
        PlayerBar bar;
        // Paused enables every button, so each row also proves that setState disables buttons, not
        // just that they started out disabled.
        bar.setState(CdState::Paused);
        bar.setState(state);
        QString seen;
        for (CdCommand c : PlayerBar::Commands)
            seen += bar.button(c)->isEnabled() ? 'x' : '-';
        QCOMPARE(seen, enabled);
    }

    void clickAsksForTheCommand()
    {
        PlayerBar bar;
        bar.setState(CdState::Stopped);
        QSignalSpy spy(&bar, &PlayerBar::commandRequested);
        bar.button(CdCommand::Next)->click();
        bar.button(CdCommand::Stop)->click(); // disabled while stopped
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<CdCommand>(), CdCommand::Next);
    }

    void keyboardMovesWithArrowsAndLeavesEnterToTheWindow()
    {
        PlayerBar bar;
        bar.setState(CdState::Stopped);
        QSignalSpy spy(&bar, &PlayerBar::commandRequested);
        QTest::keyClick(&bar, Qt::Key_Left); // wraps to Eject
        QCOMPARE(bar.currentIndex(), 7);
        // From Eject at index 7 this wraps forward to Play at 0, which is enabled while stopped,
        // so Space can press it.
        QTest::keyClick(&bar, Qt::Key_Right);
        QTest::keyClick(&bar, Qt::Key_Space); // Play
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<CdCommand>(), CdCommand::Play);

        // Sent by hand because the accepted flag can then be read. A key event starts out
        // accepted, so a cleared flag means the bar passed it on.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void refusedCommandKeepsButtons()
    {
        PlayerBar bar;
        bar.setState(CdState::Stopped);
        bar.recordError(42);
        QCOMPARE(bar.lastError(), 42);
        QCOMPARE(bar.state(), CdState::Stopped);
        QVERIFY(bar.button(CdCommand::Play)->isEnabled());
    }

    // The device is opened on the worker thread; its state comes back queued.
    void controllerReportsTheDeviceState_data()
    {
        QTest::addColumn<CdState>("state");
        QTest::newRow("no drive") << CdState::NoDrive;
        QTest::newRow("audio disc") << CdState::Stopped;
    }

    void controllerReportsTheDeviceState()
    {
        QFETCH(CdState, state);
        Qt::HANDLE openedOn = nullptr;
        // The lambda writes openedOn by reference, so openedOn is declared first and outlives the
        // controller.
        CdAudioController controller([&] {
            openedOn = QThread::currentThreadId();
            return std::make_unique<FakeCdDevice>(state);
        });
        // Connected before start() so that the first state is counted however soon it comes.
        QSignalSpy spy(&controller, &CdAudioController::stateChanged);
        controller.start();
        // wait() runs the event loop, without which the queued signal would not be delivered here.
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.at(0).at(0).value<CdState>(), state);
        QVERIFY(openedOn != QThread::currentThreadId());
    }
};

QTEST_MAIN(TestPlayerBar)
#include "tst_playerbar.moc"
