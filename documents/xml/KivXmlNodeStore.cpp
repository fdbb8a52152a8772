/*
 * Keeps nodes side by side in raw memory blocks and finds them through runs of consecutive ids, so
 * a lookup is a binary search over runs rather than nodes. Make and Adopt both pass a node through
 * Enter, which checks its id and counts it. Release empties a node but leaves it constructed in
 * its place; memory goes back in Clear, once the count falls to zero or the store is destroyed.
 */
#include "KivXmlNodeStore.h"

#include <algorithm>
#include <memory>
#include <new>
#include "KivXmlNode.h"
#include "platform/KivMemory.h"

namespace {
constexpr std::size_t kSmallBlockNodes = 1024;
// 16 blocks of 1024 give 16384 nodes before huge blocks are asked for.
constexpr std::size_t kSmallBlocks = 16;
} // namespace

CKivXmlNodeStore::CKivXmlNodeStore() = default;

CKivXmlNodeStore::~CKivXmlNodeStore()
{
    Clear();
}

bool CKivXmlNodeStore::AddBlock()
{
    Block block;
    if (m_blocks.size() >= kSmallBlocks) {
        if (!m_hugeBlocks)
            m_hugeBlocks = std::make_unique<CKivHugeBlockSource>();
        block.nodes = static_cast<CKivXmlNode*>(m_hugeBlocks->Take());
        block.capacity = KivHugeBlockBytes / sizeof(CKivXmlNode);
        block.huge = block.nodes != nullptr;
    }
    // Also taken when no huge block was to be had; the capacity is then set back to the small
    // size.
    if (!block.huge) {
        block.nodes = static_cast<CKivXmlNode*>(::operator new(kSmallBlockNodes * sizeof(CKivXmlNode), std::nothrow));
        block.capacity = kSmallBlockNodes;
    }
    if (!block.nodes)
        return false;
    m_blocks.push_back(block);
    return true;
}

CKivXmlNode* CKivXmlNodeStore::Make(const QString& name)
{
    if ((m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) && !AddBlock())
        return nullptr;
    Block& block = m_blocks.back();
    // used grows only after Enter accepts the node, so Clear destroys constructed nodes only and a
    // refused place serves the next Make.
    CKivXmlNode* node = new (block.nodes + block.used) CKivXmlNode(name, false);
    if (!Enter(node, block.used > 0)) {
        node->~CKivXmlNode();
        return nullptr;
    }
    ++block.used;
    return node;
}

CKivXmlNode* CKivXmlNodeStore::Adopt(std::unique_ptr<CKivXmlNode> node)
{
    if (!node || !Enter(node.get(), false))
        return nullptr;
    m_adopted.push_back(std::move(node));
    return m_adopted.back().get();
}

std::vector<CKivXmlNodeStore::IdRun>::const_iterator CKivXmlNodeStore::RunAfter(int id) const
{
    return std::upper_bound(m_runs.begin(), m_runs.end(), id,
                            [](int key, const IdRun& run) { return key < run.firstId; });
}

// The node in the place of id, released or not; null when id has no place.
CKivXmlNode* CKivXmlNodeStore::Slot(int id) const
{
    const auto after = RunAfter(id);
    if (after == m_runs.begin())
        return nullptr;
    const IdRun& run = *std::prev(after);
    // With firstId 10 and count 5, id 12 gives first + 2 and id 15 gives null.
    return id - run.firstId < run.count ? run.first + (id - run.firstId) : nullptr;
}

bool CKivXmlNodeStore::Enter(CKivXmlNode* node, bool followsInBlock)
{
    const int id = node->m_nId;
    if (id <= 0)
        return false;
    // Nodes made one after the other extend the last run.
    if (followsInBlock && !m_runs.empty()) {
        IdRun& last = m_runs.back();
        // Slot works out addresses by offset, so the memory must follow on as well as the id. The
        // last run has the highest ids, so the next id is free.
        if (id == last.firstId + last.count && last.first + (last.count - 1) == node - 1) {
            ++last.count;
            ++m_nCount;
            return true;
        }
    }
    // A released node still fills its slot, so its id is refused too.
    if (Slot(id))
        return false;
    m_runs.insert(RunAfter(id), IdRun{id, 1, node});
    ++m_nCount;
    return true;
}

CKivXmlNode* CKivXmlNodeStore::Find(int id) const
{
    CKivXmlNode* node = id > 0 ? Slot(id) : nullptr;
    return node && node->m_nId == id ? node : nullptr;
}

bool CKivXmlNodeStore::Release(int id)
{
    CKivXmlNode* node = Find(id);
    if (!node)
        return false;
    // What the node holds is freed now; its place stays until the store is dropped.
    node->m_nId = 0;
    node->m_strName = QString();
    node->m_strText = QString();
    node->m_attributes = CKivXmlAttributes();
    // clear() would keep the vector's capacity.
    std::vector<CKivXmlNode*>().swap(node->m_children);
    --m_nCount;
    return true;
}

void CKivXmlNodeStore::DropWhenEmpty()
{
    if (m_nCount == 0)
        Clear();
}

void CKivXmlNodeStore::Clear()
{
    for (const Block& block : m_blocks) {
        std::destroy_n(block.nodes, block.used);
        if (block.huge)
            KivFreeHugeBlock(block.nodes);
        else
            ::operator delete(block.nodes);
    }
    m_blocks.clear();
    m_hugeBlocks.reset();
    m_adopted.clear();
    m_runs.clear();
    m_nCount = 0;
}
