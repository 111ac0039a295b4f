// Num Lock read from a real X server (the test runs under xvfb-run), with
// real key events sent by xdotool.
#include "platform/KeyStateX11.h"
#include "platform/X11Display.h"
#include "platform/X11EventFeed.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <X11/Xlib.h> // last: its macros clash with Qt's names

namespace {

void key(const char *action)
{
    QCOMPARE(QProcess::execute("xdotool", { action, "Num_Lock" }), 0);
}

void startFromOff(platform::X11KeyState &state)
{
    if (state.numLockOn())
        key("key");
    QTRY_VERIFY(!state.numLockOn());
}

// With Num Lock on: held down it reads off; Num Lock stays locked until the
// release, which then unlocks it.
void holdReadsOffAndReleaseUnlocks(platform::X11KeyState &state)
{
    key("keydown");
    QTRY_VERIFY(!state.numLockOn());
    key("keyup");
    QTest::qWait(100);
    QVERIFY(!state.numLockOn());
}

} // namespace

class TestX11KeyState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_display = XOpenDisplay(nullptr);
        QVERIFY2(m_display, "no X server");
    }

    void cleanupTestCase()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    void followsToggleAndHold()
    {
        platform::X11KeyState state(m_display);
        startFromOff(state);
        key("key");
        QTRY_VERIFY(state.numLockOn());
        holdReadsOffAndReleaseUnlocks(state);
    }

    // Following the server's events on Qt's own connection, a reading does
    // not ask for the indicator: right after a toggle, before Qt has handed
    // on the event, it still gives the old state; then the event brings the
    // new one. Held down it reads off, as when asking.
    void followsTheServersEventsOnQtsConnection()
    {
        auto *display = static_cast<Display *>(qtX11Display());
        QVERIFY2(display, "Qt does not run on X11");
        platform::X11KeyState state(display);
        state.followEvents();
        X11EventFeed feed([&state](const void *event) { state.handleEvent(event); });

        startFromOff(state);
        key("key"); // xdotool returns once the server has taken it
        QVERIFY(!state.numLockOn());
        QTRY_VERIFY(state.numLockOn());
        holdReadsOffAndReleaseUnlocks(state);

        key("key");
        QVERIFY(!state.numLockOn());
        QTRY_VERIFY(state.numLockOn());
        key("key");
        QVERIFY(state.numLockOn());
        QTRY_VERIFY(!state.numLockOn());
    }

private:
    Display *m_display = nullptr;
};

QTEST_MAIN(TestX11KeyState)
#include "tst_x11keystate.moc"
