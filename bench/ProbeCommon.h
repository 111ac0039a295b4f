// Shared by the start-up probes: closes a window as soon as it is first
// exposed on screen, so that a probe's run is start-up, first showing and
// orderly exit, and nothing else. With `quit`, the event loop ends instead:
// the window is not closed, so Quillmere's closing writes nothing.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

class CloseWhenExposed : public QObject {
public:
    explicit CloseWhenExposed(QWidget *window, bool quit = false)
        : QObject(window)
        , m_window(window)
        , m_quit(quit)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_done) {
            m_done = true;
            if (m_quit)
                // exit(), not quit(): Qt 6's quit() closes the windows first.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            else
                QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_quit;
    bool m_done = false;
};
