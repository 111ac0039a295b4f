// The sound output as a module of its own, loaded at the first Play: Qt
// Multimedia and the sound server's libraries then cost nothing at start-up.
#include "AudioOutputQt.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT platform::AudioOutput *quillmereMakeAudioOutput()
{
    return new QtAudioOutput;
}
