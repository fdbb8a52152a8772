#include "KivXmlNodeStore.h"

#include <algorithm>
#include <new>
#include "KivXmlNode.h"

struct CKivXmlNodeStore::Block {
    alignas(CKivXmlNode) std::byte bytes[kBlockNodes * sizeof(CKivXmlNode)];

    CKivXmlNode* At(std::size_t index) { return std::launder(reinterpret_cast<CKivXmlNode*>(bytes) + index); }
};

CKivXmlNodeStore::CKivXmlNodeStore() = default;

CKivXmlNodeStore::~CKivXmlNodeStore()
{
    Clear();
}

CKivXmlNode* CKivXmlNodeStore::Make(const QString& name)
{
    if (m_nUsedInLast == kBlockNodes) {
        m_blocks.push_back(std::unique_ptr<Block>(new Block)); // left uninitialised
        m_nUsedInLast = 0;
    }
    CKivXmlNode* node = new (m_blocks.back()->At(m_nUsedInLast)) CKivXmlNode(name, false);
    if (!Enter(node)) {
        node->~CKivXmlNode();
        return nullptr;
    }
    ++m_nUsedInLast;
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
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const std::size_t used = b + 1 == m_blocks.size() ? m_nUsedInLast : kBlockNodes;
        for (std::size_t i = 0; i < used; ++i)
            m_blocks[b]->At(i)->~CKivXmlNode();
    }
    m_blocks.clear();
    m_nUsedInLast = kBlockNodes;
    m_adopted.clear();
    m_runs.clear();
    m_nCount = 0;
}
