#pragma once
// Helpers shared by the library's sources; not part of the interface.
#include "service/pravik.h"

#define PRAVIK_MALLOC(size) pravik_gMalloc((size), __FILE__, __LINE__)
#define PRAVIK_FREE(ptr) pravik_gFree((ptr), __FILE__, __LINE__)
#define PRAVIK_REALLOC(ptr, size) pravik_gRealloc((ptr), (size), __FILE__, __LINE__)
#define PRAVIK_CALLOC(count, size) pravik_gCalloc((count), (size), __FILE__, __LINE__)
#define PRAVIK_STRDUP(str) pravik_gStrdup((str), __FILE__, __LINE__)

// Pushes an error naming the given function and the source line.
#define PRAVIK_PUSH_AS(function, code, ...) \
    pravik_ErrorStack_easy_push((code), (function), __FILE__, __LINE__, __VA_ARGS__)
// A failure that replaces the earlier ones: empties the stack first.
#define PRAVIK_RESET_PUSH_AS(function, code, ...) \
    (pravik_ErrorStack_reset(), PRAVIK_PUSH_AS(function, code, __VA_ARGS__))
// The same, naming the calling function.
#define PRAVIK_PUSH(code, ...) PRAVIK_PUSH_AS(__func__, code, __VA_ARGS__)
#define PRAVIK_RESET_PUSH(code, ...) PRAVIK_RESET_PUSH_AS(__func__, code, __VA_ARGS__)

namespace pravik {

// Frees a library block and clears the pointer.
inline void Release(char*& text)
{
    if (text) {
        PRAVIK_FREE(text);
        text = nullptr;
    }
}

// An address of the only scheme requests may use.
inline bool IsHttpsUrl(const char* url)
{
    constexpr char kScheme[] = "https://";
    if (!url)
        return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i) {
        if (url[i] == '\0' || (url[i] | 0x20) != kScheme[i])
            return false;
    }
    return true;
}

// A copy of text through the hooks; NULL for NULL or empty text.
inline char* CopyNonEmpty(const char* text)
{
    return (text && *text) ? PRAVIK_STRDUP(text) : nullptr;
}

} // namespace pravik
