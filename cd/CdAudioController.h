// The CD audio device on a worker thread of its own.
//
// Opening a drive and every command can block for seconds, so the device
// lives on a worker thread; this object, on the GUI thread, passes commands
// to it and reports back with queued signals. The device's state is polled
// every PollInterval, so that a disc inserted or removed is noticed without
// the user doing anything, and every PlayingPollInterval while it plays, so
// that the bar follows promptly when the disc plays to its end.
#pragma once

#include "CdAudioDevice.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class CdAudioController : public QObject {
    Q_OBJECT

public:
    using DeviceFactory = std::function<std::unique_ptr<platform::CdAudioDevice>()>;
    static constexpr int PollInterval = 2000; // ms
    static constexpr int PlayingPollInterval = 250; // ms

    explicit CdAudioController(DeviceFactory makeDevice, QObject *parent = nullptr);
    ~CdAudioController() override;

    // Opens the device on the worker thread; stateChanged reports the result.
    void start();
    void send(platform::CdCommand command);

signals:
    void stateChanged(platform::CdState state);
    void commandFailed(int code, const QString &text);

private:
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread, deleted when it finishes
};
