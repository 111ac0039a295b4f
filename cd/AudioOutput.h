// The sound output that plays what the CD player reads.
//
// CD audio is 44.1 kHz, 16-bit, two channels, in the machine's byte order.
// The output pulls the samples from a PcmSource whenever it has room for
// more; the source never blocks, it gives what it has ready.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

inline constexpr int CdSampleRate = 44100;
inline constexpr int CdChannels = 2;
inline constexpr std::size_t CdFrameBytes = 4; // one sample for each channel
inline constexpr std::size_t CdSectorBytes = 2352; // 588 frames
inline constexpr int CdSectorsPerSecond = 75;

class PcmSource {
public:
    virtual ~PcmSource() = default;

    // Copies up to size bytes of samples into data and gives how many it
    // copied; 0 when nothing is ready yet or the source has ended.
    virtual std::size_t readPcm(char *data, std::size_t size) = 0;

    // Called, from any thread, when samples become ready after readPcm gave
    // nothing; an output that went idle starts pulling again. The listener
    // runs under the source's lock: it may only post a notice, never call
    // back into the source. Once setReadyListener() returns, the previous
    // listener is never called again.
    virtual void setReadyListener(std::function<void()> listener) = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the sound device and starts pulling from source, which outlives
    // the playback. false when no sound device could be opened.
    virtual bool start(PcmSource &source) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Stops at once, dropping what was pulled but not yet heard.
    virtual void stop() = 0;
    // Bytes pulled from the source but not yet heard.
    virtual std::size_t queuedBytes() const = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

} // namespace platform
