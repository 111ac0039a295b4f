#include "SecondTimer.h"

#include "ClockChangeWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A tick that finds the clock this close to the next second is early (the
// timer and the wall clock disagree by a little): it waits for the second.
constexpr std::chrono::milliseconds EarlyWithin { 100 };

const QEvent::Type TickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::chrono::microseconds intoSecond(platform::TimePoint now)
{
    const auto since = now.time_since_epoch();
    return since - std::chrono::floor<std::chrono::seconds>(since);
}

} // namespace

class SecondTimer::Ticker : public QObject {
public:
    explicit Ticker(const platform::Clock &clock)
        : m_clock(clock)
        , m_watch(clock.watchChanges())
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Ticker::fire);
        if (m_watch->descriptor() >= 0) {
            m_changes = std::make_unique<QSocketNotifier>(m_watch->descriptor(), QSocketNotifier::Read);
            connect(m_changes.get(), &QSocketNotifier::activated, this, [this] {
                if (m_watch->takeChange())
                    aim();
            });
        }
    }

    // One ticker per clock, while any timer of that clock lives.
    static std::shared_ptr<Ticker> forClock(const platform::Clock &clock)
    {
        static std::map<const platform::Clock *, std::weak_ptr<Ticker>> tickers;
        std::erase_if(tickers, [](const auto &known) { return known.second.expired(); });
        auto &entry = tickers[&clock];
        auto ticker = entry.lock();
        if (!ticker) {
            ticker = std::make_shared<Ticker>(clock);
            entry = ticker;
        }
        return ticker;
    }

    void join(SecondTimer *timer)
    {
        m_timers.push_back(timer);
        if (m_timers.size() == 1)
            aim();
    }

    void leave(SecondTimer *timer)
    {
        std::erase(m_timers, timer);
        if (m_timers.empty())
            m_timer.stop();
    }

    int remainingTime() const { return m_timer.remainingTime(); }

    void aim()
    {
        if (!m_timers.empty())
            m_timer.start(untilNextTick(m_clock.now()));
    }

private:
    void fire()
    {
        // Aimed again first: a handler that throws must not stop the ticks.
        const bool early = intoSecond(m_clock.now()) >= std::chrono::seconds(1) - EarlyWithin;
        m_timer.start(untilNextTick(m_clock.now()));
        if (early)
            return;
        // Each timer's tick is an event of its own, as a timer's own would
        // be: the application's error handling ends one handler, not the
        // others. A handler may stop or delete timers: tick a copy.
        const std::vector<SecondTimer *> timers = m_timers;
        for (SecondTimer *timer : timers) {
            if (std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end()) {
                QEvent tick(TickEvent);
                QCoreApplication::sendEvent(timer, &tick);
            }
        }
    }

    const platform::Clock &m_clock;
    QTimer m_timer;
    std::unique_ptr<platform::ClockChangeWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_changes;
    std::vector<SecondTimer *> m_timers;
};

SecondTimer::SecondTimer(const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_ticker(Ticker::forClock(clock))
{
}

SecondTimer::~SecondTimer()
{
    stop();
}

void SecondTimer::start()
{
    if (m_active)
        return;
    m_active = true;
    m_ticker->join(this);
}

void SecondTimer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_ticker->leave(this);
}

std::chrono::milliseconds SecondTimer::untilNextTick(platform::TimePoint now)
{
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::seconds(1) - intoSecond(now)) + Lag;
}

bool SecondTimer::event(QEvent *event)
{
    if (event->type() != TickEvent)
        return QObject::event(event);
    emit timeout();
    return true;
}

int SecondTimer::remainingTime() const
{
    return m_active ? m_ticker->remainingTime() : -1;
}
