// The windows' one-second timer (their Timer1). Its ticks fall just after the
// wall clock's second turns, so that a clock on the screen shows each new
// second as it begins; a free-running timer would drift against the wall
// clock and skip or repeat a second whenever it crossed a boundary.
//
// Every timer of one clock shares one wake-up per second: one precise timer
// is aimed at the next second for all of them. It aims again at each tick
// (so a late tick under load does not carry over), when a tick comes early,
// and at once when the system's clock is set or the machine resumes.
#pragma once

#include "Clock.h"

#include <QObject>

#include <chrono>
#include <memory>

class SecondTimer : public QObject {
    Q_OBJECT

public:
    // How long after a second begins the ticks fall.
    static constexpr std::chrono::milliseconds Lag { 1 };

    SecondTimer(const platform::Clock &clock, QObject *parent = nullptr);
    ~SecondTimer() override;

    bool isActive() const { return m_active; }
    void start();
    void stop();

    // From `now` to the tick after the next second begins.
    static std::chrono::milliseconds untilNextTick(platform::TimePoint now);

    // How long until the shared timer fires; -1 when it is not running.
    int remainingTime() const;

signals:
    void timeout();

protected:
    bool event(QEvent *event) override;

private:
    class Ticker;
    std::shared_ptr<Ticker> m_ticker;
    bool m_active = false;
};
