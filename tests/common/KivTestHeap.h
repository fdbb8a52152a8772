#pragma once
// The bytes the process holds on the C heap now: under AddressSanitizer its
// allocator's count, else the C library's. For tests that something done
// and closed keeps nothing.
#include <cstddef>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

inline std::size_t KivHeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
