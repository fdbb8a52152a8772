#include "KivMemory.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

void KivTuneAllocator()
{
    mallopt(M_MXFAST, 0);
    // Blocks of a megabyte or more (decoded frames, pictures) are mapped
    // apart, so each goes back to the system as it is freed instead of
    // staying in the heap of the thread that used it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void KivReleaseFreeMemory()
{
    malloc_trim(0);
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

namespace {
constexpr std::size_t kBlocksAhead = 2;
constexpr std::size_t kPageBytes = 4096;
} // namespace

CKivHugeBlockSource::CKivHugeBlockSource()
    : m_thread([this] { Prepare(); })
{
}

CKivHugeBlockSource::~CKivHugeBlockSource()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    for (void* block : m_ready)
        KivFreeHugeBlock(block);
}

void* CKivHugeBlockSource::Take()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ready.empty()) {
            void* block = m_ready.front();
            m_ready.erase(m_ready.begin());
            m_wake.notify_one();
            return block;
        }
    }
    return KivAllocHugeBlock();
}

void CKivHugeBlockSource::Prepare()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (m_ready.size() >= kBlocksAhead) {
            m_wake.wait(lock);
            continue;
        }
        lock.unlock();
        auto* block = static_cast<volatile char*>(KivAllocHugeBlock());
        for (std::size_t offset = 0; block && offset < KivHugeBlockBytes; offset += kPageBytes)
            block[offset] = 0;
        lock.lock();
        // Without memory the caller maps its own blocks (and fails there).
        if (!block)
            return;
        m_ready.push_back(const_cast<char*>(block));
    }
}
