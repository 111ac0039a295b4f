// Shared by the two start-up probes: closes a window as soon as it is first
// exposed on screen, so that a probe's run is start-up, first showing and
// orderly exit, and nothing else.
#pragma once

#include <QEvent>
#include <QWidget>
#include <QWindow>

class CloseWhenExposed : public QObject {
public:
    explicit CloseWhenExposed(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_done = false;
};
