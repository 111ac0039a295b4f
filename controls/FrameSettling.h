// The first seconds after a top-level window is first shown, while the
// window manager frames it.
//
// The window manager frames a window just after it is shown and may announce
// the frame's extents later still (after the window's last move or resize);
// Qt then records them in QWindow::frameMargins() without sending the window
// any event. A window that places itself by its frame therefore looks at the
// frame again for a while: FrameSettling calls `look` every 50 ms from
// start() until Milliseconds have passed or stop() is called.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class FrameSettling : public QObject {
    Q_OBJECT

public:
    static constexpr int Milliseconds = 3000;

    FrameSettling(QObject *parent, std::function<void()> look);

    // Called at the first showing; later calls change nothing.
    void start();
    void stop() { m_timer.stop(); }
    // Whether start() was called.
    bool started() const { return m_started.isValid(); }
    // Whether the settling time is still running.
    bool active() const;

private:
    QElapsedTimer m_started;
    QTimer m_timer;
};
