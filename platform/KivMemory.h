#pragma once
#include <cstddef>

// Tunes the C allocator for documents of millions of small nodes: a freed
// block is merged with its free neighbours at once, while they are still in
// the cache, instead of waiting in a fast bin for a later merge that walks
// every such block of the heap. Call once, at the start of the process.
void KivTuneAllocator();

// A block of KivHugeBlockBytes for many small objects that live long:
// aligned to its size and offered to the kernel's transparent huge pages, so
// touching it costs one page fault instead of one per 4 KiB page. Null when
// it cannot be had; freed with KivFreeHugeBlock.
inline constexpr std::size_t KivHugeBlockBytes = std::size_t(2) << 20;
void* KivAllocHugeBlock();
void KivFreeHugeBlock(void* block);
