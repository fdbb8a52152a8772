#include "KivXmlNodeStore.h"

#include <algorithm>
#include <memory>
#include <new>
#include "KivXmlNode.h"
#include "platform/KivMemory.h"

namespace {
constexpr std::size_t kSmallBlockNodes = 1024;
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
        block.nodes = static_cast<CKivXmlNode*>(KivAllocHugeBlock());
        block.capacity = KivHugeBlockBytes / sizeof(CKivXmlNode);
        block.huge = block.nodes != nullptr;
    }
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
    CKivXmlNode* node = new (block.nodes + block.used) CKivXmlNode(name, false);
    if (!Enter(node)) {
        node->~CKivXmlNode();
        return nullptr;
    }
    ++block.used;
    return node;
}

CKivXmlNode* CKivXmlNodeStore::Adopt(std::unique_ptr<CKivXmlNode> node)
{
    if (!node || !Enter(node.get()))
        return nullptr;
    m_adopted.push_back(std::move(node));
    return m_adopted.back().get();
}

namespace {
// The first run that starts after id.
template <typename Runs>
auto RunAfter(Runs& runs, int id)
{
    return std::upper_bound(runs.begin(), runs.end(), id, [](int key, const auto& run) { return key < run.firstId; });
}

// The slot of id in its run, or null.
template <typename Runs>
auto SlotOf(Runs& runs, int id) -> decltype(&runs.front().nodes.front())
{
    const auto after = RunAfter(runs, id);
    if (after == runs.begin())
        return nullptr;
    const auto& run = *std::prev(after);
    const std::size_t offset = static_cast<std::size_t>(id - run.firstId);
    return offset < run.nodes.size() ? &std::prev(after)->nodes[offset] : nullptr;
}
} // namespace

bool CKivXmlNodeStore::Enter(CKivXmlNode* node)
{
    const int id = node->m_nId;
    if (id <= 0)
        return false;
    if (!m_runs.empty() && id == m_runs.back().firstId + static_cast<int>(m_runs.back().nodes.size())) {
        m_runs.back().nodes.push_back(node);
    } else if (CKivXmlNode** slot = SlotOf(m_runs, id)) {
        if (*slot)
            return false;
        *slot = node;
    } else {
        // Joins the run that ends just before it, else starts one.
        const auto next = RunAfter(m_runs, id);
        if (next != m_runs.begin()
            && std::prev(next)->firstId + static_cast<int>(std::prev(next)->nodes.size()) == id)
            std::prev(next)->nodes.push_back(node);
        else
            m_runs.insert(next, IdRun{id, {node}});
    }
    ++m_nCount;
    return true;
}

CKivXmlNode* CKivXmlNodeStore::Find(int id) const
{
    CKivXmlNode* const* slot = SlotOf(m_runs, id);
    return slot ? *slot : nullptr;
}

bool CKivXmlNodeStore::Release(int id)
{
    CKivXmlNode** slot = SlotOf(m_runs, id);
    if (!slot || !*slot)
        return false;
    // What the node holds is freed now; its place stays until the store is dropped.
    CKivXmlNode& node = **slot;
    node.m_strName = QString();
    node.m_strText = QString();
    node.m_attributes = CKivXmlAttributes();
    std::vector<CKivXmlNode*>().swap(node.m_children);
    *slot = nullptr;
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
    m_adopted.clear();
    m_runs.clear();
    m_nCount = 0;
}
