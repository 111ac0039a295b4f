// A small audio disc image (BIN/CUE, 2352-byte sectors) written for a test,
// and a sound output that captures what it pulls.
#pragma once

#include "cd/AudioOutput.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <mutex>
#include <numbers>

// Tracks of known tones on the left channel; the right channel holds the
// sector's number, so that a sector delivered from the wrong place never
// matches the expected bytes, whatever the tone's period.
class DiscImage {
public:
    static constexpr int SectorBytes = int(platform::CdSectorBytes);
    static constexpr int FramesPerSector = SectorBytes / int(platform::CdFrameBytes);

    // Track lengths in sectors.
    explicit DiscImage(QList<int> trackSectors = { 600, 600, 450 })
        : m_lengths(std::move(trackSectors))
    {
        static const double tones[] = { 440.0, 660.0, 880.0, 550.0 };
        QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
        int sector = 0;
        for (int t = 0; t < m_lengths.size(); ++t) {
            m_starts << sector;
            cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                       .arg(t + 1, 2, 10, QLatin1Char('0'))
                       .arg(sector / 4500, 2, 10, QLatin1Char('0'))
                       .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
                       .arg(sector % 75, 2, 10, QLatin1Char('0'));
            for (int s = 0; s < m_lengths[t]; ++s, ++sector) {
                for (int f = 0; f < FramesPerSector; ++f) {
                    const double time = double(sector * FramesPerSector + f) / platform::CdSampleRate;
                    const auto left = qint16(std::lround(12000 * std::sin(2 * std::numbers::pi * tones[t % 4] * time)));
                    char frame[4];
                    qToLittleEndian(left, frame);
                    qToLittleEndian(qint16(sector), frame + 2);
                    m_bin.append(frame, 4);
                }
            }
        }
        QFile bin(m_dir.filePath(QStringLiteral("disc.bin")));
        QFile sheet(cuePath());
        if (!bin.open(QIODevice::WriteOnly) || bin.write(m_bin) != m_bin.size() || !sheet.open(QIODevice::WriteOnly)
            || sheet.write(cue.toUtf8()) < 0)
            qFatal("cannot write the disc image");
    }

    QString cuePath() const { return m_dir.filePath(QStringLiteral("disc.cue")); }
    int trackStart(int index) const { return m_starts.at(index); }
    int sectors() const { return int(m_bin.size() / SectorBytes); }
    // The disc's bytes from `sector` on, `count` sectors of them.
    QByteArray bytes(int sector, int count) const
    {
        return m_bin.mid(qsizetype(sector) * SectorBytes, qsizetype(count) * SectorBytes);
    }

private:
    QTemporaryDir m_dir;
    QList<int> m_lengths;
    QList<int> m_starts;
    QByteArray m_bin;
};

// Everything it pulls counts as heard at once. Pulls happen when the test
// asks, from the test's thread; the device calls the rest from its own.
class CapturingOutput final : public platform::AudioOutput {
public:
    struct Shared {
        std::mutex mutex;
        platform::PcmSource *source = nullptr;
        bool suspended = false;
        bool failStart = false;
        int starts = 0;
    };

    explicit CapturingOutput(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    ~CapturingOutput() override { stop(); }

    bool start(platform::PcmSource &source) override
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->failStart)
            return false;
        ++m_shared->starts;
        m_shared->source = &source;
        m_shared->suspended = false;
        return true;
    }
    void suspend() override { set(&Shared::suspended, true); }
    void resume() override { set(&Shared::suspended, false); }
    void stop() override
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->source = nullptr;
    }
    std::size_t queuedBytes() const override { return 0; }

    // Pulls `sectors` sectors, waiting for the reader where it has not read
    // them yet; gives what it got when the source ends or is stopped.
    static QByteArray pull(Shared &shared, int sectors, int timeoutMs = 5000)
    {
        QByteArray got(qsizetype(sectors) * DiscImage::SectorBytes, Qt::Uninitialized);
        qsizetype have = 0;
        QDeadlineTimer deadline(timeoutMs);
        while (have < got.size() && !deadline.hasExpired()) {
            std::size_t n = 0;
            {
                std::lock_guard lock(shared.mutex);
                if (!shared.source || shared.suspended)
                    break;
                // Odd-sized pulls, as a real sink's periods are.
                const auto want = std::min<qsizetype>(got.size() - have, 1000);
                n = shared.source->readPcm(got.data() + have, std::size_t(want));
            }
            have += qsizetype(n);
            if (n == 0)
                QThread::msleep(1);
        }
        got.truncate(have);
        return got;
    }

private:
    void set(bool Shared::*flag, bool value)
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared.get()->*flag = value;
    }

    std::shared_ptr<Shared> m_shared;
};
