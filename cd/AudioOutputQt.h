// The sound output through Qt Multimedia: a QAudioSink in pull mode.
//
// Made and used on one thread with an event loop (the CD player's worker
// thread): the sink pulls from the source on that thread's timers.
#pragma once

#include "AudioOutput.h"

#include <memory>

class QAudioSink;
class PcmPipe;

class QtAudioOutput final : public platform::AudioOutput {
public:
    QtAudioOutput();
    ~QtAudioOutput() override;

    bool start(platform::PcmSource &source) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    std::size_t queuedBytes() const override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<PcmPipe> m_pipe;
};
