// CD playback through the real libcdio and paranoia reading path, on a disc
// image written by the test, into a sound output that captures every byte.
#include "cd/CdAudioController.h"
#include "cd/CdAudioDeviceCdio.h"
#include "controls/PlayerBar.h"
#include "support/DiscImage.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using platform::CdCommand;
using platform::CdioAudioDevice;
using platform::CdState;

// Lets CdState be a column of the test data and be read back with QFETCH.
Q_DECLARE_METATYPE(platform::CdState)

namespace {

// Makes outputs that capture what they are given into `s`.
auto capturing(const std::shared_ptr<CapturingOutput::Shared> &s)
{
    // The shared pointer is captured by value, so each output made works on the same record that
    // the test reads, and the record lives as long as any of them.
    return [s]() -> std::unique_ptr<platform::AudioOutput> { return std::make_unique<CapturingOutput>(s); };
}

// A device on the image with a capturing output; `shared` drives the output.
struct Player {
    explicit Player(const DiscImage &disc)
        : device(capturing(shared), disc.cuePath().toStdString())
    {
    }
    // Declared before `device`, since members are initialised in this order and the constructor
    // passes `shared` to the device's output factory.
    std::shared_ptr<CapturingOutput::Shared> shared = std::make_shared<CapturingOutput::Shared>();
    CdioAudioDevice device;

    // Takes whole sectors from the output, as a sound card would, and waits at most timeoutMs for
    // them. When none arrive the result is empty, which is how a test shows that playback has
    // ended.
    QByteArray pull(int sectors, int timeoutMs = 5000) { return CapturingOutput::pull(*shared, sectors, timeoutMs); }
};

// Reads the count under the lock because the output may be started on another thread, as in
// barFollowsThePlayer(), where the device is on the controller's thread.
int starts(CapturingOutput::Shared &shared)
{
    std::lock_guard lock(shared.mutex);
    return shared.starts;
}

// The words that the scripts below may use. A lookup with value() would give a default command for
// an unknown word, so the script runner asks contains() first.
const QHash<QString, CdCommand> &commandNames()
{
    static const QHash<QString, CdCommand> names = {
        { "play", CdCommand::Play },
        { "pause", CdCommand::Pause },
        { "stop", CdCommand::Stop },
        { "next", CdCommand::Next },
        { "prev", CdCommand::Prev },
        { "step", CdCommand::Step },
        { "back", CdCommand::Back },
        { "eject", CdCommand::Eject },
    };
    return names;
}

} // namespace

class TestCdPlayback : public QObject {
    Q_OBJECT

private slots:
    // Each script is a list of commands and pulls ("pull N" takes N whole
    // sectors); every pull must give exactly the disc's bytes from the sector
    // that the expected list names for it (T2 and T3 are track starts).
    void commandsDeliverTheExpectedSamples_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<CdState>("finalState");
        QTest::newRow("play from the start") << "play; pull 30"
                                             << "0" << CdState::Playing;
        // Playback must resume at sector 30, the first one the output has not taken, with nothing
        // skipped or repeated.
        QTest::newRow("pause and resume with play") << "play; pull 30; pause; play; pull 30"
                                                    << "0 30" << CdState::Playing;
        QTest::newRow("pause and resume with pause") << "play; pull 30; pause; pause; pull 30"
                                                     << "0 30" << CdState::Playing;
        QTest::newRow("stop keeps the position") << "play; pull 40; stop; play; pull 10"
                                                 << "0 40" << CdState::Playing;
        QTest::newRow("next") << "play; pull 10; next; pull 10"
                              << "0 T2" << CdState::Playing;
        QTest::newRow("next across tracks") << "play; next; next; pull 10"
                                            << "T3" << CdState::Playing;
        // Well into a track, here 200 sectors, Prev returns to that track's start; the next row
        // shows that after only 20 it goes to the track before.
        QTest::newRow("prev after the track's start") << "play; next; pull 200; prev; pull 10"
                                                      << "T2 T2" << CdState::Playing;
        QTest::newRow("prev at the track's start goes back a track") << "play; next; pull 20; prev; pull 10"
                                                                     << "T2 0" << CdState::Playing;
        QTest::newRow("prev on the first track") << "play; pull 10; prev; pull 5"
                                                 << "0 0" << CdState::Playing;
        // A step is 375 sectors, five seconds at the CD's 75 sectors a second: 20 + 375 = 395.
        QTest::newRow("step") << "play; pull 20; step; pull 10"
                              << "0 395" << CdState::Playing;
        // 500 + 375 = 875: the jump is counted over the whole disc, without stopping at a track's
        // edge.
        QTest::newRow("step crosses into the next track") << "play; pull 500; step; pull 10"
                                                          << "0 875" << CdState::Playing;
        QTest::newRow("back") << "play; pull 500; back; pull 10"
                              << "0 125" << CdState::Playing;
        // 100 - 375 would be negative, so playback starts again from sector 0.
        QTest::newRow("back stops at the disc's start") << "play; pull 100; back; pull 10"
                                                        << "0 0" << CdState::Playing;
        QTest::newRow("next while stopped") << "next; play; pull 10"
                                            << "T2" << CdState::Playing;
        // There is no pull after Next, as a paused player delivers nothing; the row after this one
        // proves that the position did move.
        QTest::newRow("next while paused stays paused") << "play; pull 10; pause; next"
                                                        << "0" << CdState::Paused;
        QTest::newRow("then plays from the new track") << "play; pull 10; pause; next; play; pull 10"
                                                       << "0 T2" << CdState::Playing;
        QTest::newRow("stop while paused") << "play; pull 25; pause; stop; play; pull 5"
                                           << "0 25" << CdState::Playing;
    }

    void commandsDeliverTheExpectedSamples()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(CdState, finalState);
        const DiscImage disc;
        Player player(disc);
        QCOMPARE(player.device.open(), CdState::Stopped);

        QStringList starts = expected.split(' ');
        // Commands run at once, one after the other, and each pull uses up one entry of the
        // expected list. A row with too few entries fails at the pull, one with too many at the
        // end.
        for (const QString &step : script.split(QStringLiteral("; "))) {
            if (step.startsWith(QLatin1String("pull "))) {
                QVERIFY2(!starts.isEmpty(), "more pulls than expected starts");
                const QString start = starts.takeFirst();
                // trackStart() counts tracks from 0, so T2 is index 1 and T3 index 2. Other
                // entries are plain sector numbers.
                const int from = start == "T2" ? disc.trackStart(1)
                    : start == "T3"            ? disc.trackStart(2)
                                               : start.toInt();
                const int count = step.mid(5).toInt();
                const QByteArray got = player.pull(count);
                // The size is compared first, so that a pull which ran out of time is told apart
                // from one that began at the wrong sector.
                QCOMPARE(got.size(), qsizetype(count) * DiscImage::SectorBytes);
                QVERIFY2(got == disc.bytes(from, count), qPrintable(step + " did not start at " + start));
            } else {
                QVERIFY2(commandNames().contains(step), qPrintable(step));
                QCOMPARE(player.device.execute(commandNames().value(step)), 0);
                // Asking for the state between commands must not disturb the playback. The answer
                // is not compared here, only the last one after the script.
                player.device.status();
            }
        }
        QVERIFY(starts.isEmpty());
        QCOMPARE(player.device.status(), finalState);
    }

    void playsToTheDiscsEndAndStopsThere()
    {
        // Track 1 holds sectors 0 to 299 and track 2 sectors 300 to 499. Next and Play therefore
        // start at 300, and 200 sectors take the output exactly to the end.
        const DiscImage disc({ 300, 200 });
        Player player(disc);
        player.device.open();
        QCOMPARE(player.device.execute(CdCommand::Next), 0);
        QCOMPARE(player.device.execute(CdCommand::Play), 0);
        QCOMPARE(player.pull(200), disc.bytes(300, 200));
        // The short limit keeps the test quick, since this pull is expected to wait in vain.
        QCOMPARE(player.pull(1, 200), QByteArray()); // nothing after the last sector
        QCOMPARE(player.device.status(), CdState::Stopped);
        QCOMPARE(player.device.position(), 0);
        // Play again starts over from the first track.
        QCOMPARE(player.device.execute(CdCommand::Play), 0);
        QCOMPARE(player.pull(5), disc.bytes(0, 5));
    }

    void stepPastTheEnd()
    {
        const DiscImage disc({ 300, 200 });
        Player player(disc);
        player.device.open();
        QCOMPARE(player.device.execute(CdCommand::Next), 0);
        // 300 + 375 is past the end: refused while stopped.
        QCOMPARE(player.device.execute(CdCommand::Step), platform::CdError::NotNow);
        // The refused step must leave the position at the second track's start, not at the disc's
        // end or beginning.
        QCOMPARE(player.device.position(), 300);
        QCOMPARE(player.device.execute(CdCommand::Play), 0);
        QCOMPARE(player.device.execute(CdCommand::Step), 0); // while playing: ends playback
        QCOMPARE(player.device.status(), CdState::Stopped);
        QCOMPARE(player.device.position(), 0);
    }

    void refusedCommandsChangeNothing()
    {
        const DiscImage disc({ 300, 200 });
        Player player(disc);
        player.device.open();
        QCOMPARE(player.device.execute(CdCommand::Pause), platform::CdError::NotNow); // stopped
        QCOMPARE(player.device.execute(CdCommand::Play), 0);
        QCOMPARE(player.pull(10), disc.bytes(0, 10));
        // The first Next succeeds and moves to sector 300. The pull after the refused Next and
        // Eject must still begin there, which shows that neither of them moved the playback.
        QCOMPARE(player.device.execute(CdCommand::Next), 0);
        QCOMPARE(player.device.execute(CdCommand::Next), platform::CdError::NotNow); // last track
        // An image has no tray: Eject is refused and the disc plays on.
        const int eject = player.device.execute(CdCommand::Eject);
        // The code for Eject is not fixed here: it only has to be non-zero and to have a text.
        QVERIFY(eject != 0);
        QVERIFY(!player.device.errorText(eject).empty());
        QCOMPARE(player.device.status(), CdState::Playing);
        QCOMPARE(player.pull(10), disc.bytes(300, 10));
        QCOMPARE(player.device.errorText(platform::CdError::NotNow), "The command is not available now");
    }

    void noDiscRefusesEverything()
    {
        // The output factory is empty because no command gets as far as making an output. A path
        // to an image that does not exist counts as a missing disc, while a device made with no
        // path at all, as in the next test, looks for a real drive.
        CdioAudioDevice missing({}, "/nonexistent/disc.cue");
        QCOMPARE(missing.open(), CdState::NoDisc);
        for (CdCommand c : PlayerBar::Commands)
            QVERIFY(missing.execute(c) != 0);
        QCOMPARE(missing.execute(CdCommand::Play), platform::CdError::NotReady);
        QCOMPARE(missing.status(), CdState::NoDisc);
    }

    void noDriveOnThisMachine()
    {
        CdioAudioDevice drive({});
        if (drive.open() != CdState::NoDrive)
            QSKIP("this machine has a CD drive");
        QCOMPARE(drive.status(), CdState::NoDrive);
        for (CdCommand c : PlayerBar::Commands)
            QVERIFY(drive.execute(c) != 0);
    }

    void noSoundOutputRefusesPlay()
    {
        const DiscImage disc({ 300, 200 });
        // Counts the calls of the factory, which here returns no output at all. Further down, the
        // output is made but its start fails; both must give the same error and leave the device
        // stopped.
        int made = 0;
        CdioAudioDevice none(
            [&made]() -> std::unique_ptr<platform::AudioOutput> {
                ++made;
                return nullptr;
            },
            disc.cuePath().toStdString());
        QCOMPARE(none.open(), CdState::Stopped);
        QCOMPARE(none.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
        QCOMPARE(none.status(), CdState::Stopped);
        QCOMPARE(none.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
        QCOMPARE(made, 2); // tried afresh each time: a device may have appeared

        // An output that fails to open; then the device appears.
        Player player(disc);
        player.shared->failStart = true;
        player.device.open();
        QCOMPARE(player.device.execute(CdCommand::Play), platform::CdError::NoSoundOutput);
        QCOMPARE(player.device.status(), CdState::Stopped);
        // The same device object must recover by itself: it is not opened again before the next
        // Play.
        player.shared->failStart = false;
        QCOMPARE(player.device.execute(CdCommand::Play), 0);
        QCOMPARE(player.pull(3), disc.bytes(0, 3));
    }

    // An output that found the queue empty is told once when samples come.
    void queueWakesAStarvedOutput()
    {
        platform::SectorQueue queue(8);
        int told = 0;
        queue.setReadyListener([&told] { ++told; });
        const QByteArray sector(DiscImage::SectorBytes, 'a');
        char buffer[DiscImage::SectorBytes];
        // Reading from the empty queue returns 0 and marks the output as starved. The first push
        // then calls the listener, and the second does not, because sectors are already waiting.
        QCOMPARE(queue.readPcm(buffer, sizeof buffer), 0u);
        QVERIFY(queue.push(7, sector.constData()));
        QVERIFY(queue.push(8, sector.constData()));
        QCOMPARE(told, 1);
        // The position is the number given to push() for the sector being read, not a count of
        // sectors read.
        QCOMPARE(queue.position(), 7);
        QCOMPARE(queue.readPcm(buffer, 100), 100u);
        QCOMPARE(queue.position(), 7); // within the first sector
        // With 100 bytes already taken, a whole sector's worth runs from byte 100 of sector 7 to
        // byte 100 of sector 8, so the position becomes 8.
        QCOMPARE(queue.readPcm(buffer, sizeof buffer), sizeof buffer);
        QCOMPARE(queue.position(), 8);
        queue.setReadyListener({});
        // Only the rest of sector 8 is left. The read is short by 100 bytes, which would call the
        // listener at the next push if it were still set.
        QCOMPARE(queue.readPcm(buffer, sizeof buffer), sizeof buffer - 100); // starved again
        QVERIFY(queue.push(9, sector.constData()));
        QCOMPARE(told, 1); // a removed listener is never called
        queue.finish();
        // finish() says that no more sectors will come, but the queue is not finished while some
        // are unread.
        QVERIFY(!queue.finished()); // sector 9 is still unread
    }

    // A full queue holds the reader until half of it is read; cancelling
    // releases it at once.
    void fullQueueHoldsTheReader()
    {
        platform::SectorQueue queue(4);
        const QByteArray sector(DiscImage::SectorBytes, 'b');
        // These four fill the queue to its capacity, so the reader's first push below has to wait.
        for (int s = 0; s < 4; ++s)
            QVERIFY(queue.push(s, sector.constData()));
        std::atomic<int> pushed { 0 };
        // push() waits while the queue holds the reader, and returns false once the queue is
        // cancelled, which ends the loop. The thread uses local variables by reference, so it must
        // be joined before the test returns.
        std::thread reader([&] {
            while (queue.push(4 + pushed, sector.constData()))
                ++pushed;
        });
        char buffer[DiscImage::SectorBytes];
        // Gives the reader time to push a sector if it were wrongly let through.
        QTest::qWait(50);
        QCOMPARE(pushed.load(), 0);
        QCOMPARE(queue.readPcm(buffer, sizeof buffer), sizeof buffer); // three left: still held
        QTest::qWait(50);
        QCOMPARE(pushed.load(), 0);
        QCOMPARE(queue.readPcm(buffer, sizeof buffer), sizeof buffer); // two left: half
        // With two of four places free, the reader pushes sectors 4 and 5, fills the queue and is
        // held again.
        QTRY_COMPARE(pushed.load(), 2);
        // Nobody reads any more, so without cancel() the reader would wait in push() and join()
        // would never return.
        queue.cancel();
        reader.join();
        QCOMPARE(pushed.load(), 2);
    }

    // The bar on the GUI thread, the device on the controller's thread.
    void barFollowsThePlayer()
    {
        const DiscImage disc({ 300, 200 });
        auto shared = std::make_shared<CapturingOutput::Shared>();
        const std::string cue = disc.cuePath().toStdString();
        PlayerBar bar;
        // The factory keeps its own copies of the shared record and the image's path, as the
        // device is made later, on the controller's thread.
        CdAudioController controller([shared, cue] {
            return std::make_unique<CdioAudioDevice>(
                [shared]() -> std::unique_ptr<platform::AudioOutput> {
                    return std::make_unique<CapturingOutput>(shared);
                },
                cue);
        });
        // The connections are made before start(), so that the first state reported cannot be
        // missed. From there states and errors go to the bar, and the bar's commands to the
        // controller.
        QObject::connect(&controller, &CdAudioController::stateChanged, &bar, &PlayerBar::setState);
        QObject::connect(&controller, &CdAudioController::commandFailed, &bar, &PlayerBar::recordError);
        QObject::connect(&bar, &PlayerBar::commandRequested, &controller, &CdAudioController::send);
        controller.start();
        // The answer comes from the other thread through the event loop, so changes of state are
        // awaited with QTRY_COMPARE and not read at once.
        QTRY_COMPARE(bar.state(), CdState::Stopped);
        QVERIFY(bar.button(CdCommand::Play)->isEnabled());
        QVERIFY(!bar.button(CdCommand::Pause)->isEnabled());

        bar.button(CdCommand::Play)->click();
        QTRY_COMPARE(bar.state(), CdState::Playing);
        QVERIFY(!bar.button(CdCommand::Play)->isEnabled());
        QCOMPARE(CapturingOutput::pull(*shared, 10), disc.bytes(0, 10));

        bar.button(CdCommand::Pause)->click();
        QTRY_COMPARE(bar.state(), CdState::Paused);
        bar.button(CdCommand::Pause)->click();
        QTRY_COMPARE(bar.state(), CdState::Playing);

        // A refused command: its code is kept, the buttons stay as they were.
        bar.button(CdCommand::Next)->click();
        // The first start came from Play, and pausing and resuming added none. Waiting for the
        // second keeps the pull below from taking sectors of the first track.
        QTRY_COMPARE(starts(*shared), 2); // the output restarted at the next track
        QCOMPARE(CapturingOutput::pull(*shared, 10), disc.bytes(300, 10));
        // Attached just before the click that is refused, so it must record exactly that one
        // failure.
        QSignalSpy failed(&controller, &CdAudioController::commandFailed);
        bar.button(CdCommand::Next)->click();
        QTRY_COMPARE(bar.lastError(), platform::CdError::NotNow);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(bar.state(), CdState::Playing);
        QVERIFY(bar.button(CdCommand::Stop)->isEnabled());

        // Played to the end: the poll notices and the bar follows.
        QCOMPARE(CapturingOutput::pull(*shared, 190), disc.bytes(310, 190));
        QTRY_COMPARE(bar.state(), CdState::Stopped);
        QVERIFY(bar.button(CdCommand::Play)->isEnabled());
    }
};

QTEST_MAIN(TestCdPlayback)
#include "tst_cdplayback.moc"
