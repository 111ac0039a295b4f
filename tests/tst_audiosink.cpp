// The real sound output: the audio module loaded as the program loads it,
// Qt Multimedia's QAudioSink, and a PulseAudio null sink started for the
// test. Checks that audio is consumed and the states move, never timings.
#include "cd/AudioOutputLoader.h"
#include "cd/CdAudioDeviceCdio.h"
#include "support/DiscImage.h"

#include <QTest>

using platform::CdCommand;
using platform::CdState;

class TestAudioSink : public QObject {
    Q_OBJECT

private slots:
    void playsOnTheDefaultSoundDevice()
    {
        const DiscImage disc({ 300, 300 });
        platform::CdioAudioDevice device(
            loadableAudioOutput({ QStringLiteral(QUILLMERE_AUDIO_MODULE_BUILD_DIR) }), disc.cuePath().toStdString());
        QCOMPARE(device.open(), CdState::Stopped);
        QCOMPARE(device.execute(CdCommand::Play), 0);
        QCOMPARE(device.status(), CdState::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(device.position() > 40, 10000); // heard, not only read

        QCOMPARE(device.execute(CdCommand::Pause), 0);
        QCOMPARE(device.status(), CdState::Paused);
        QCOMPARE(device.execute(CdCommand::Pause), 0);
        QCOMPARE(device.status(), CdState::Playing);

        QCOMPARE(device.execute(CdCommand::Next), 0);
        QVERIFY(device.position() >= 300);
        QTRY_VERIFY_WITH_TIMEOUT(device.position() > 340, 10000);

        QCOMPARE(device.execute(CdCommand::Stop), 0);
        const std::int32_t stoppedAt = device.position();
        QVERIFY(stoppedAt > 340);
        QCOMPARE(device.status(), CdState::Stopped);
        QTest::qWait(100);
        QCOMPARE(device.position(), stoppedAt);
    }

    void missingModuleRefusesPlay()
    {
        const DiscImage disc({ 100 });
        platform::CdioAudioDevice device(
            loadableAudioOutput({ QStringLiteral("/nonexistent") }), disc.cuePath().toStdString());
        QCOMPARE(device.open(), CdState::Stopped);
        QCOMPARE(device.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
        QCOMPARE(device.status(), CdState::Stopped);
    }

    // Run with no sound server to reach.
    void noSoundDeviceRefusesPlay()
    {
        const DiscImage disc({ 100 });
        platform::CdioAudioDevice device(
            loadableAudioOutput({ QStringLiteral(QUILLMERE_AUDIO_MODULE_BUILD_DIR) }), disc.cuePath().toStdString());
        QCOMPARE(device.open(), CdState::Stopped);
        QCOMPARE(device.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
        QCOMPARE(device.status(), CdState::Stopped);
        QCOMPARE(device.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
    }
};

QTEST_GUILESS_MAIN(TestAudioSink)
#include "tst_audiosink.moc"
