#include "AudioOutputQt.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

// The source as the sequential device that the sink pulls from.
class PcmPipe final : public QIODevice {
public:
    explicit PcmPipe(platform::PcmSource &source)
        : m_source(source)
    {
        // A sink that found nothing to pull goes idle until readyRead. The
        // notice is posted to this object's thread; Qt drops it if the pipe
        // is gone by then.
        m_source.setReadyListener(
            [this] { QMetaObject::invokeMethod(this, &PcmPipe::readyRead, Qt::QueuedConnection); });
        open(QIODevice::ReadOnly);
    }
    ~PcmPipe() override { m_source.setReadyListener({}); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        return static_cast<qint64>(m_source.readPcm(data, static_cast<std::size_t>(size)));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    platform::PcmSource &m_source;
};

QtAudioOutput::QtAudioOutput() = default;

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

bool QtAudioOutput::start(platform::PcmSource &source)
{
    stop();
    if (!m_sink) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(platform::CdSampleRate);
        format.setChannelCount(platform::CdChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        m_sink = std::make_unique<QAudioSink>(device, format);
    }
    m_pipe = std::make_unique<PcmPipe>(source);
    m_sink->start(m_pipe.get());
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        m_sink.reset();
        m_pipe.reset();
        return false;
    }
    return true;
}

void QtAudioOutput::suspend()
{
    if (m_sink)
        m_sink->suspend();
}

void QtAudioOutput::resume()
{
    if (m_sink)
        m_sink->resume();
}

void QtAudioOutput::stop()
{
    if (m_sink)
        m_sink->stop();
    m_pipe.reset();
}

std::size_t QtAudioOutput::queuedBytes() const
{
    if (!m_sink || !m_pipe)
        return 0;
    switch (m_sink->state()) {
    case QAudio::ActiveState:
    case QAudio::SuspendedState: break;
    default: return 0; // idle: the source ran dry and the sink played what it had
    }
    const qsizetype queued = m_sink->bufferSize() - m_sink->bytesFree();
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}
