#pragma once
// The media module, libkivmedia.so beside this library: FFmpeg and the sound
// output, with the many libraries they need, loaded on the first use rather
// than at every start of the program. Without it, clips do not open and
// sound does not play; that is logged once.
#include <memory>
#include "KivAudioOutput.h"
#include "KivMediaFile.h"

// A closed media file; null without the module.
std::unique_ptr<CKivMediaFile> KivNewMediaFile();
// The system's sound output; null without the module. On the UI thread.
std::unique_ptr<CKivAudioOutput> KivNewSoundOutput();

// What the module exports, by these names.
extern "C" {
using KivNewMediaFileFn = CKivMediaFile* (*)();
using KivNewSoundOutputFn = CKivAudioOutput* (*)();
}
