/*
 * Maps the shared refusal codes to fixed texts; an empty result lets a device fall back on its own
 * error text.
 */
#include "CdAudioDevice.h"

namespace platform {

std::string cdErrorText(int code)
{
    switch (code) {
    case CdError::NotReady: return "No audio disc in the drive";
    case CdError::NotNow: return "The command is not available now";
    case CdError::NoSoundOutput: return "No sound output device could be opened";
    case CdError::ReadFailed: return "The disc could not be read";
    default: return {};
    }
}

} // namespace platform
