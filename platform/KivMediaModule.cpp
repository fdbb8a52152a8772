/*
 * Hands out media files and sound outputs made by two functions of a module loaded at run time.
 * Both creators go through one shared table of function pointers, filled on the first call; an
 * entry that was not found stays null and gives an empty pointer.
 */
#include "KivMediaModule.h"

#include <mutex>
#include "KivModule.h"

namespace {

struct MediaModule {
    KivNewMediaFileFn newFile = nullptr;
    KivNewSoundOutputFn newSound = nullptr;
};

const MediaModule& Module()
{
    static MediaModule module;
    static std::once_flag loaded;
    // Threads that arrive during the first load wait here until both pointers are set. A failed
    // load also counts as done, so it is not tried again.
    std::call_once(loaded, [] {
        void* handle = KivLoadModule("libkivmedia.so");
        module.newFile = reinterpret_cast<KivNewMediaFileFn>(KivModuleSymbol(handle, "KivMediaNewFile"));
        module.newSound = reinterpret_cast<KivNewSoundOutputFn>(KivModuleSymbol(handle, "KivMediaNewSoundOutput"));
    });
    return module;
}

} // namespace

std::unique_ptr<CKivMediaFile> KivNewMediaFile()
{
    const MediaModule& module = Module();
    return std::unique_ptr<CKivMediaFile>(module.newFile ? module.newFile() : nullptr);
}

std::unique_ptr<CKivAudioOutput> KivNewSoundOutput()
{
    const MediaModule& module = Module();
    return std::unique_ptr<CKivAudioOutput>(module.newSound ? module.newSound() : nullptr);
}
