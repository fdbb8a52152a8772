#pragma once
#include <cstddef>

// Tunes the C allocator for documents of millions of small nodes: a freed
// block is merged with its free neighbours at once, while they are still in
// the cache, instead of waiting in a fast bin for a later merge that walks
// every such block of the heap. Call once, at the start of the process.
void KivTuneAllocator();

// Memory for a large block of many small objects that lives long: aligned
// to 2 MiB and offered to the kernel's transparent huge pages, so touching
// it costs one page fault per 2 MiB instead of one per 4 KiB. bytes must be
// a multiple of KivHugeBlockBytes. Null when it cannot be had; freed with
// KivFreeHugeBlock.
inline constexpr std::size_t KivHugeBlockBytes = std::size_t(2) << 20;
void* KivAllocHugeBlock(std::size_t bytes);
void KivFreeHugeBlock(void* block);
