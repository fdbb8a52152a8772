#include "KivMediaModule.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <dlfcn.h>

namespace {

struct MediaModule {
    KivNewMediaFileFn newFile = nullptr;
    KivNewSoundOutputFn newSound = nullptr;
};

// The folder of this library, where the module lies.
std::string LibraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&KivNewMediaFile), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const MediaModule& Module()
{
    static MediaModule module;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const std::string path = LibraryFolder() + "libkivmedia.so";
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "The media module does not load: %s\n", dlerror());
            return;
        }
        // Kept loaded for the life of the program.
        module.newFile = reinterpret_cast<KivNewMediaFileFn>(dlsym(handle, "KivMediaNewFile"));
        module.newSound = reinterpret_cast<KivNewSoundOutputFn>(dlsym(handle, "KivMediaNewSoundOutput"));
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
