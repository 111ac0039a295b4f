// The CD drive through the Windows multimedia control interface: the drive
// plays the disc itself (digitally where the driver does so), so no sound
// output of ours is involved.
#pragma once

#include "CdAudioDevice.h"

namespace platform {

class MciAudioDevice final : public CdAudioDevice {
public:
    // Step and Back move by five seconds; Prev within two seconds of a
    // track's start goes to the previous track.
    static constexpr unsigned StepMs = 5000;
    static constexpr unsigned TrackStartSlackMs = 2000;

    MciAudioDevice() = default;
    ~MciAudioDevice() override;
    MciAudioDevice(const MciAudioDevice &) = delete;
    MciAudioDevice &operator=(const MciAudioDevice &) = delete;

    CdState open() override;
    CdState status() override;
    int execute(CdCommand command) override;
    std::string errorText(int code) const override;

private:
    unsigned long statusItem(unsigned long item, unsigned long track = 0, int *error = nullptr) const;
    int seekTo(unsigned long ms);
    int playOn();

    unsigned m_id = 0; // the open device; 0 with no drive
    bool m_paused = false; // the CD driver reports a paused disc as stopped
    bool m_playing = false;
};

} // namespace platform
