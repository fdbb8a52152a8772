/*
 * Binds the update-service library at run time and hands its functions out as a table of wrappers.
 * Calls that do work go through Started, which loads the library once and initialises it under a
 * lock; the two that release things go through Loaded and start nothing. A function that could not
 * be found stays null, and its wrapper then reports failure or does nothing.
 */
#include "KivUpdateServiceLibrary.h"

#include <mutex>
#include "platform/KivModule.h"
#include "service/pravik.h"

namespace {

// The types come from the library's header through decltype, which needs the declarations but no
// link to the library itself.
struct Library {
    decltype(&pravik_init) init = nullptr;
    decltype(&pravik_clean) clean = nullptr;
    decltype(&pravik_Manager_init) managerInit = nullptr;
    decltype(&pravik_Manager_setLmsUrl) setLmsUrl = nullptr;
    decltype(&pravik_Manager_checkUpdate_noneActKey) checkUpdate = nullptr;
    decltype(&pravik_ErrorStack_dump) errorStackDump = nullptr;
    decltype(&pravik_Manager_clean) managerClean = nullptr;
    decltype(&pravik_setCaFile) setCaFile = nullptr;
    pravik_FreeHook* free = nullptr; // the library's hook, read at each call
};

template <typename Function>
void Resolve(void* module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(KivModuleSymbol(module, name));
}

// Guards g_started, so that a start and an end cannot overlap.
std::mutex g_startLock;
bool g_started = false;

const Library& Loaded()
{
    static Library library;
    static std::once_flag loaded;
    // Runs once for the whole process, so a library that failed to load is not tried again and its
    // pointers stay null.
    std::call_once(loaded, [] {
        void* module = KivLoadModule("libpravik.so");
        Resolve(module, "pravik_init", library.init);
        Resolve(module, "pravik_clean", library.clean);
        Resolve(module, "pravik_Manager_init", library.managerInit);
        Resolve(module, "pravik_Manager_setLmsUrl", library.setLmsUrl);
        Resolve(module, "pravik_Manager_checkUpdate_noneActKey", library.checkUpdate);
        Resolve(module, "pravik_ErrorStack_dump", library.errorStackDump);
        Resolve(module, "pravik_Manager_clean", library.managerClean);
        Resolve(module, "pravik_setCaFile", library.setCaFile);
        Resolve(module, "pravik_gFree", library.free);
    });
    return library;
}

// The library loaded and started.
const Library& Started()
{
    const Library& library = Loaded();
    const std::lock_guard guard(g_startLock);
    // Both functions must be present before a start, because KivEndUpdateServiceLibrary calls
    // clean without testing it. The lock covers the start alone; the wrappers make their own calls
    // after it is released.
    if (!g_started && library.init && library.clean) {
        library.init();
        g_started = true;
    }
    return library;
}

int ManagerInit(pravik_Manager** manager)
{
    const Library& library = Started();
    return library.managerInit ? library.managerInit(manager) : PRAVIK_E_FAILURE;
}

int SetLmsUrl(pravik_Manager** manager, const char* url)
{
    const Library& library = Started();
    return library.setLmsUrl ? library.setLmsUrl(manager, url) : PRAVIK_E_FAILURE;
}

int CheckUpdate(pravik_Manager** manager, const char* productId, const char* productType, const char* version,
                char** newVersion, char** downloadUrl, char** fileSize)
{
    const Library& library = Started();
    return library.checkUpdate
        ? library.checkUpdate(manager, productId, productType, version, newVersion, downloadUrl, fileSize)
        : PRAVIK_E_FAILURE;
}

char* ErrorStackDump()
{
    const Library& library = Started();
    return library.errorStackDump ? library.errorStackDump() : nullptr;
}

// What the library handed out is released without starting it again.
void ManagerClean(pravik_Manager** manager)
{
    const Library& library = Loaded();
    if (library.managerClean)
        library.managerClean(manager);
}

void Free(void* block, const char* file, int line)
{
    const Library& library = Loaded();
    // Two tests are needed: the symbol may be missing, and the hook variable it points to may hold
    // null.
    if (library.free && *library.free)
        (*library.free)(block, file, line);
}

int SetCaFile(const char* path)
{
    const Library& library = Started();
    return library.setCaFile ? library.setCaFile(path) : PRAVIK_E_FAILURE;
}

} // namespace

KivUpdateService KivUpdateServiceLibrary()
{
    // The wrappers are matched to the table's fields by position, so their order must follow
    // KivUpdateService. Building the table loads nothing yet.
    return {ManagerInit, SetLmsUrl, CheckUpdate, ErrorStackDump, ManagerClean, Free, SetCaFile};
}

void KivEndUpdateServiceLibrary()
{
    const std::lock_guard guard(g_startLock);
    if (!g_started)
        return;
    // Calling clean under the lock keeps a new start from running in between. g_started is cleared
    // afterwards, so a second end returns early.
    Loaded().clean();
    g_started = false;
}
