#include "WindowBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

WindowBounds::WindowBounds(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

QRect WindowBounds::outer() const
{
    // Until the window is framed, its frame geometry is only its client
    // geometry; the bounds it was given are the truth then.
    if (m_placed && (!m_window->isVisible() || settling()))
        return m_wanted;
    if (!positionKnown())
        return QRect(m_wanted.topLeft(), m_window->frameGeometry().size());
    return m_window->frameGeometry();
}

bool WindowBounds::positionKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowBounds::setOuter(const QRect &bounds)
{
    m_wanted = bounds;
    m_placed = true;
    m_window->move(bounds.topLeft());
    fitFrame();
}

bool WindowBounds::settling() const
{
    return m_shown.isValid() && m_shown.elapsed() < SettleMilliseconds;
}

void WindowBounds::fitFrame()
{
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    const QSize inner = m_wanted.size() - frame;
    if (m_window->size() != inner)
        m_window->resize(inner);
}

bool WindowBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_placed)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shown.isValid()) {
            m_shown.start();
            fitFrame(); // some platforms know the frame as soon as the window exists
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The window manager frames the window just after it is shown; the
        // frame then moves or resizes it, and the client size is fitted again.
        if (settling())
            fitFrame();
        else if (m_shown.isValid())
            m_placed = false; // settled: the window's own bounds hold from now on
        break;
    default: break;
    }
    return false;
}
