// The player bar playing a disc image through the real reading path and the
// real sound output (the audio module), on a shown bar; or, as the baseline,
// the same bar and drive left stopped. Measures itself over a window that
// leaves start-up out: CPU of all its threads, and the longest time the GUI
// thread spent in one event. Prints "<cpu seconds> <longest event ms>".
//
//   playback_probe play|idle <seconds> <audio module folder>
#include "ProcessCpu.h"
#include "cd/AudioOutputLoader.h"
#include "cd/CdAudioController.h"
#include "cd/CdAudioDeviceCdio.h"
#include "controls/PlayerBar.h"
#include "support/DiscImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

// Times every outermost event delivery on the GUI thread.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (measuring)
            longest = std::max(longest, timer.nsecsElapsed());
        return handled;
    }

    bool measuring = false;
    qint64 longest = 0;

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const bool play = QByteArray(argv[1]) == "play";
    const int seconds = std::atoi(argv[2]);
    const QString moduleFolder = QString::fromLocal8Bit(argv[3]);

    const DiscImage disc({ 1500, 1500, 1500 }); // one minute in three tracks
    PlayerBar bar;
    bar.resize(225, 20);
    bar.show();
    CdAudioController controller([cue = disc.cuePath().toStdString(), moduleFolder] {
        return std::make_unique<platform::CdioAudioDevice>(loadableAudioOutput({ moduleFolder }), cue);
    });
    QObject::connect(&controller, &CdAudioController::stateChanged, &bar, &PlayerBar::setState);
    QObject::connect(&bar, &PlayerBar::commandRequested, &controller, &CdAudioController::send);
    bool failed = false;
    QObject::connect(&controller, &CdAudioController::commandFailed, &app, [&failed] { failed = true; });
    QObject::connect(&controller, &CdAudioController::stateChanged, &app, [&](platform::CdState state) {
        if (state == platform::CdState::Stopped && play)
            bar.button(platform::CdCommand::Play)->click();
    });
    controller.start();

    double start = 0;
    QTimer::singleShot(3000, &app, [&] {
        start = cpuSeconds("self");
        app.measuring = true;
    });
    QTimer::singleShot(3000 + seconds * 1000, &app, [&] {
        const double cpu = cpuSeconds("self") - start;
        const bool playing = bar.state() == platform::CdState::Playing;
        std::printf("%.4f %.3f\n", cpu, double(app.longest) / 1e6);
        app.exit(failed || playing != play ? 1 : 0);
    });
    return app.exec();
}
