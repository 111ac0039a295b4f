/*
 * Runs a worker object on a thread of its own and posts each call to it, so start() and send()
 * return at once. The worker's event loop handles commands and timer polls one at a time, so they
 * never overlap on the device. Results travel back as calls queued to the controller, which emits
 * its signals on its own thread.
 */
#include "CdAudioController.h"

#include <QTimer>

namespace {

// Owns the device; every call into it happens on the worker thread.
class CdWorker : public QObject {
public:
    CdWorker(CdAudioController::DeviceFactory makeDevice, CdAudioController *controller)
        : m_makeDevice(std::move(makeDevice))
        , m_controller(controller)
    {
    }

    void open()
    {
        m_device = m_makeDevice();
        report(m_device ? m_device->open() : platform::CdState::NoDrive);
        // Without a drive no timer is made, so a drive attached later is not noticed.
        if (m_state == platform::CdState::NoDrive)
            return;
        m_poll = new QTimer(this);
        m_poll->setInterval(CdAudioController::PollInterval);
        connect(m_poll, &QTimer::timeout, this, [this] { report(m_device->status()); });
        m_poll->start();
    }

    void execute(platform::CdCommand command)
    {
        // Null when the factory gave no device, or when a command was sent before start().
        if (!m_device)
            return;
        if (const int code = m_device->execute(command)) {
            const QString text = QString::fromStdString(m_device->errorText(code));
            QMetaObject::invokeMethod(
                m_controller, [c = m_controller, code, text] { emit c->commandFailed(code, text); });
            return;
        }
        report(m_device->status());
    }

private:
    void report(platform::CdState state)
    {
        // m_state begins as NoDrive, so without m_reported a first result of NoDrive would be
        // swallowed and the listeners told nothing.
        if (state == m_state && m_reported)
            return;
        m_state = state;
        // Still null during the first report from open(), which sets the interval itself.
        if (m_poll) {
            m_poll->setInterval(state == platform::CdState::Playing ? CdAudioController::PlayingPollInterval
                                                                    : CdAudioController::PollInterval);
        }
        m_reported = true;
        QMetaObject::invokeMethod(m_controller, [c = m_controller, state] { emit c->stateChanged(state); });
    }

    CdAudioController::DeviceFactory m_makeDevice;
    CdAudioController *m_controller;
    std::unique_ptr<platform::CdAudioDevice> m_device;
    QTimer *m_poll = nullptr;
    platform::CdState m_state = platform::CdState::NoDrive;
    bool m_reported = false;
};

} // namespace

CdAudioController::CdAudioController(DeviceFactory makeDevice, QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("CD audio"));
    auto *worker = new CdWorker(std::move(makeDevice), this);
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
}

CdAudioController::~CdAudioController()
{
    if (m_thread.isRunning()) {
        // quit() takes effect only after the call in progress returns, so wait() can block as long
        // as the device does.
        m_thread.quit(); // the worker goes with the thread's end (deleteLater)
        m_thread.wait();
    } else if (!m_thread.isFinished()) {
        delete m_worker; // never started: no thread will delete it
    }
}

void CdAudioController::start()
{
    m_thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, [w = static_cast<CdWorker *>(m_worker)] { w->open(); });
}

void CdAudioController::send(platform::CdCommand command)
{
    QMetaObject::invokeMethod(m_worker, [w = static_cast<CdWorker *>(m_worker), command] { w->execute(command); });
}
