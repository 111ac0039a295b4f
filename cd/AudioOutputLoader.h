// Makes sound outputs from the audio module beside the executable (or in
// the installed library folder), loading it at the first call.
#pragma once

#include "AudioOutput.h"

#include <QString>
#include <QStringList>

// The folders searched for the module, in order.
QStringList audioModuleFolders();

// A factory that gives null outputs when the module cannot be loaded from
// any of `folders`: Play is then refused as with no sound device.
platform::AudioOutputFactory loadableAudioOutput(QStringList folders = audioModuleFolders());
