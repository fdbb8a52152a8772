#pragma once

// Tunes the C allocator for documents of millions of small nodes: a freed
// block is merged with its free neighbours at once, while they are still in
// the cache, instead of waiting in a fast bin for a later merge that walks
// every such block of the heap. Call once, at the start of the process.
void KivTuneAllocator();
