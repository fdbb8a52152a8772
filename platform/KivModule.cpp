/*
 * Opens modules by a full path built from the place where this library itself was loaded, and
 * looks up their exports. A failed load gives a null handle, which the symbol lookup accepts, so
 * callers can chain the two calls and test the final pointer.
 */
#include "KivModule.h"

#include <cstdio>
#include <string>
#include <dlfcn.h>

namespace {

// The folder of this library, where the modules lie.
std::string LibraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&KivLoadModule), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    // The slash stays on, ready for the file name: "/opt/kiv/libmain.so" gives "/opt/kiv/". With
    // an empty folder, dlopen gets a bare name and searches the system's library path.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void* KivLoadModule(const char* fileName)
{
    const std::string path = LibraryFolder() + fileName;
    // RTLD_NOW makes a missing dependency or function fail here instead of at a later call;
    // RTLD_LOCAL keeps the module's symbols out of the lookup of other libraries.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        std::fprintf(stderr, "The module %s does not load: %s\n", fileName, dlerror());
    return module;
}

void* KivModuleSymbol(void* module, const char* name)
{
    return module ? dlsym(module, name) : nullptr;
}
