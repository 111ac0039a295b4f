// CD audio read digitally through libcdio and played on the sound output.
//
// The drive (or, for tests, a disc image) is opened through libcdio; while
// playing, a reader thread of the device's own reads the audio sectors with
// libcdio-paranoia's error correction into a bounded queue, and the sound
// output pulls them from there. The device itself is used from one thread,
// the CD player's worker thread; the sound output lives on that thread too.
#pragma once

#include "AudioOutput.h"
#include "CdAudioDevice.h"
#include "SectorQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class CdioAudioDevice final : public CdAudioDevice {
public:
    // Step and Back move by five seconds; Prev within two seconds of a
    // track's start goes to the previous track instead of this one's start.
    static constexpr std::int32_t StepSectors = 5 * CdSectorsPerSecond;
    static constexpr std::int32_t TrackStartSlack = 2 * CdSectorsPerSecond;
    // Two seconds of audio read ahead of the output.
    static constexpr std::size_t QueueSectors = 2 * CdSectorsPerSecond;

    // Plays the default CD drive, or the disc image whose CUE sheet is
    // `image` when one is given. The sound output is made at the first Play.
    explicit CdioAudioDevice(AudioOutputFactory makeOutput, std::string image = {});
    ~CdioAudioDevice() override;

    CdState open() override;
    CdState status() override;
    int execute(CdCommand command) override;
    std::string errorText(int code) const override;

    // The sector that plays next: where playback starts or goes on from.
    std::int32_t position() const;

private:
    struct Disc;

    int play();
    int seek(std::int32_t target);
    int eject();
    int startPlayback();
    void endPlayback();
    bool mediaChanged();
    void readFrom(std::int32_t sector);

    AudioOutputFactory m_makeOutput;
    std::string m_image;
    std::string m_device; // the drive's device name; empty with no drive
    std::unique_ptr<Disc> m_disc;
    std::unique_ptr<AudioOutput> m_output;
    SectorQueue m_queue { QueueSectors };
    std::thread m_reader;
    std::atomic<bool> m_stopReading { false };
    std::mutex m_driveMutex; // the reader's reads against status checks
    CdState m_state = CdState::NoDrive;
    std::int32_t m_position = 0;
    std::int32_t m_startedAt = 0;
    bool m_active = false; // the reader and the output are running
};

} // namespace platform
