// The CD audio device behind the player bar.
//
// Every call may block for seconds (a drive spinning up, a tray moving), so
// the player bar makes them from a worker thread, never from the GUI thread.
// One device object is used by one thread at a time.
#pragma once

#include <string>

namespace platform {

enum class CdState {
    NoDrive, // no CD drive could be opened
    NoDisc, // a drive, but no disc in it or not an audio disc
    Stopped,
    Playing,
    Paused,
};

enum class CdCommand { Play, Pause, Stop, Next, Prev, Step, Back, Eject };

// Refusals that every device can give; a device's own error codes never
// fall in this range.
namespace CdError {
inline constexpr int NotReady = 1; // no drive, or no audio disc in it
inline constexpr int NotNow = 2; // the command makes no sense now (Next on the last track)
inline constexpr int NoSoundOutput = 3; // no sound device could be opened
inline constexpr int ReadFailed = 4; // the disc could not be read
} // namespace CdError

// The text for one of the CdError codes; empty for any other code.
std::string cdErrorText(int code);

class CdAudioDevice {
public:
    virtual ~CdAudioDevice() = default;

    // Finds and opens the default drive; gives the state found.
    virtual CdState open() = 0;

    // The state now: called every few seconds, so that a disc inserted or
    // removed while the program runs is noticed.
    virtual CdState status() = 0;

    // Carries out a command. Gives 0, or the device's error code when it
    // refuses the command.
    virtual int execute(CdCommand command) = 0;

    // The device's text for an error code it gave.
    virtual std::string errorText(int code) const = 0;
};

} // namespace platform
