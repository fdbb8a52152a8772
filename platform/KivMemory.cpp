#include "KivMemory.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

void KivTuneAllocator()
{
    mallopt(M_MXFAST, 0);
}

void* KivAllocHugeBlock()
{
    // Mapped apart from the C heap, so a freed block goes back to the system
    // at once and small allocations never share its huge pages.
    const std::size_t bytes = KivHugeBlockBytes;
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + bytes - 1) & ~(bytes - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * bytes - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Without huge pages the block is still ordinary memory.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void KivFreeHugeBlock(void* block)
{
    if (block)
        munmap(block, KivHugeBlockBytes);
}
