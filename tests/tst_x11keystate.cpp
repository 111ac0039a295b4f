// Num Lock read from a real X server (the test runs under xvfb-run), with
// real key events sent by xdotool.
#include "platform/posix/X11KeyState.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h> // last: its macros clash with Qt's names

namespace {

void key(const char *action)
{
    QCOMPARE(QProcess::execute("xdotool", {action, "Num_Lock"}), 0);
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
        const bool wasOn = state.numLockOn();
        if (wasOn)
            key("key"); // start from off
        QTRY_VERIFY(!state.numLockOn());

        key("key");
        QTRY_VERIFY(state.numLockOn());

        // Held down it reads off; Num Lock stays locked until the release,
        // which then unlocks it.
        key("keydown");
        QTRY_VERIFY(!state.numLockOn());
        key("keyup");
        QTest::qWait(100);
        QVERIFY(!state.numLockOn());
    }

private:
    Display *m_display = nullptr;
};

QTEST_GUILESS_MAIN(TestX11KeyState)
#include "tst_x11keystate.moc"
