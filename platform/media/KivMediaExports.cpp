// The entry points the program looks up in the module.
#include "KivFfmpegFile.h"
#include "KivSoundOutput.h"
#include "platform/KivMediaModule.h"

extern "C" {

__attribute__((visibility("default"))) CKivMediaFile* KivMediaNewFile()
{
    return new CKivFfmpegFile;
}

__attribute__((visibility("default"))) CKivAudioOutput* KivMediaNewSoundOutput()
{
    return new CKivSoundOutput;
}
}
