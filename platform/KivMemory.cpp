#include "KivMemory.h"

#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

void KivTuneAllocator()
{
    mallopt(M_MXFAST, 0);
}

void* KivAllocHugeBlock(std::size_t bytes)
{
    void* block = std::aligned_alloc(KivHugeBlockBytes, bytes);
    // Without huge pages the block is still ordinary memory.
    if (block)
        madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void KivFreeHugeBlock(void* block)
{
    std::free(block);
}
