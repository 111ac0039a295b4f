/*
 * A timer calls `look` until the time measured from the first start() is up.
 */
#include "FrameSettling.h"

#include <utility>

FrameSettling::FrameSettling(QObject *parent, std::function<void()> look)
    : QObject(parent)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this, look = std::move(look)] {
        // The first tick past the limit stops the timer instead of looking.
        if (!active()) {
            m_timer.stop();
            return;
        }
        look();
    });
}

void FrameSettling::start()
{
    if (m_started.isValid())
        return;
    m_started.start();
    m_timer.start();
}

bool FrameSettling::active() const
{
    return m_started.isValid() && m_started.elapsed() < Milliseconds;
}
