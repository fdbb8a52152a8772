// Start-up and shut-down, version and allocator hooks.
#include "service/PravikInternal.h"

#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <openssl/crypto.h>

namespace {

// Installs a hook and returns the one it replaces; a NULL hook is refused and
// the current one stays.
template <typename Hook>
Hook InstallHook(Hook& current, Hook hook)
{
    const Hook previous = current;
    if (hook)
        current = hook;
    return previous;
}

} // namespace

extern "C" {

void* pravik_default_malloc(size_t size, const char*, int)
{
    return std::malloc(size);
}

void pravik_default_free(void* ptr, const char*, int)
{
    std::free(ptr);
}

void* pravik_default_realloc(void* ptr, size_t size, const char*, int)
{
    return std::realloc(ptr, size);
}

void* pravik_default_calloc(size_t count, size_t size, const char*, int)
{
    return std::calloc(count, size);
}

char* pravik_default_strdup(const char* str, const char* file, int line)
{
    if (!str)
        return nullptr;
    const size_t size = std::strlen(str) + 1;
    char* copy = static_cast<char*>(pravik_gMalloc(size, file, line));
    if (copy)
        std::memcpy(copy, str, size);
    return copy;
}

pravik_MallocHook pravik_gMalloc = pravik_default_malloc;
pravik_FreeHook pravik_gFree = pravik_default_free;
pravik_ReallocHook pravik_gRealloc = pravik_default_realloc;
pravik_CallocHook pravik_gCalloc = pravik_default_calloc;
pravik_StrdupHook pravik_gStrdup = pravik_default_strdup;

pravik_MallocHook pravik_set_malloc(pravik_MallocHook hook)
{
    return InstallHook(pravik_gMalloc, hook);
}

pravik_FreeHook pravik_set_free(pravik_FreeHook hook)
{
    return InstallHook(pravik_gFree, hook);
}

pravik_ReallocHook pravik_set_realloc(pravik_ReallocHook hook)
{
    return InstallHook(pravik_gRealloc, hook);
}

pravik_CallocHook pravik_set_calloc(pravik_CallocHook hook)
{
    return InstallHook(pravik_gCalloc, hook);
}

void pravik_free(void* ptr)
{
    if (ptr)
        PRAVIK_FREE(ptr);
}

int pravik_init(void)
{
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    const CURLcode curlResult = curl_global_init(CURL_GLOBAL_ALL);
    pravik_ErrorStack_init();
    return curlResult == CURLE_OK ? PRAVIK_OK : PRAVIK_E_HTTP_INIT;
}

int pravik_clean(void)
{
    curl_global_cleanup();
    pravik_ErrorStack_clean();
    pravik_ErrorStack_cleanOnExitThread();
    // libcrypto releases its tables itself at process exit; OPENSSL_cleanup here
    // would leave it unusable for libcurl and for a later pravik_init.
    return PRAVIK_OK;
}

const char* pravik_version(void)
{
    return "1.7.0";
}

} // extern "C"
