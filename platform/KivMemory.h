#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Tunes the C allocator for documents of millions of small nodes: a freed
// block is merged with its free neighbours at once, while they are still in
// the cache, instead of waiting in a fast bin for a later merge that walks
// every such block of the heap. Call once, at the start of the process.
void KivTuneAllocator();
// Hands the heap's free pages back to the system, after a large document closes.
void KivReleaseFreeMemory();

// A block of KivHugeBlockBytes for many small objects that live long:
// aligned to its size and offered to the kernel's transparent huge pages, so
// touching it costs one page fault instead of one per 4 KiB page. Null when
// it cannot be had; freed with KivFreeHugeBlock.
inline constexpr std::size_t KivHugeBlockBytes = std::size_t(2) << 20;
void* KivAllocHugeBlock();
void KivFreeHugeBlock(void* block);

// Huge blocks made ready ahead on a thread of its own: mapping a block and
// the kernel's clearing of its pages on first touch run beside the caller,
// which takes blocks already touched. For a store about to grow by many
// blocks; each taken block is freed with KivFreeHugeBlock.
class CKivHugeBlockSource {
public:
    CKivHugeBlockSource();
    // Stops the thread and frees the blocks that were not taken.
    ~CKivHugeBlockSource();
    CKivHugeBlockSource(const CKivHugeBlockSource&) = delete;
    CKivHugeBlockSource& operator=(const CKivHugeBlockSource&) = delete;

    // A ready block, or one mapped now when none is ready yet; null when
    // none can be had.
    void* Take();

private:
    void Prepare();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<void*> m_ready;
    bool m_bStop = false;
    std::thread m_thread;
};
