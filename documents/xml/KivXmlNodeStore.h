#pragma once
// The nodes of one document: made in blocks and found by id. A
// released node is no longer found, but its memory stays until the store
// holds no node any more; then every block is dropped at once.
#include <cstddef>
#include <memory>
#include <vector>
#include <QString>

class CKivHugeBlockSource;
class CKivXmlNode;

class CKivXmlNodeStore {
public:
    CKivXmlNodeStore();
    ~CKivXmlNodeStore();
    CKivXmlNodeStore(const CKivXmlNodeStore&) = delete;
    CKivXmlNodeStore& operator=(const CKivXmlNodeStore&) = delete;

    // A new node with the next id; null when no ids are left.
    CKivXmlNode* Make(const QString& name);
    // Takes ownership of a node made elsewhere; null (the node is then
    // freed) when it is null or its id is taken.
    CKivXmlNode* Adopt(std::unique_ptr<CKivXmlNode> node);
    CKivXmlNode* Find(int id) const;
    // The node of that id is no longer found and its names, texts and lists
    // are freed; false when none was.
    bool Release(int id);
    std::size_t Count() const { return m_nCount; }
    // Frees every node, found or released, once none is found any more.
    void DropWhenEmpty();

private:
    // count nodes of consecutive ids from firstId, side by side from first;
    // a released node keeps its place with id 0.
    struct IdRun {
        int firstId;
        int count;
        CKivXmlNode* first;
    };
    // followsInBlock: the node is made right after another in its block.
    bool Enter(CKivXmlNode* node, bool followsInBlock);
    CKivXmlNode* Slot(int id) const;
    // The first run that starts after id.
    std::vector<IdRun>::const_iterator RunAfter(int id) const;
    void Clear();

    // The first blocks are small; a store that grows past them takes blocks
    // of huge pages, made ready ahead while it grows.
    struct Block {
        CKivXmlNode* nodes = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        bool huge = false;
    };
    bool AddBlock();
    std::vector<Block> m_blocks;
    std::unique_ptr<CKivHugeBlockSource> m_hugeBlocks;
    std::vector<std::unique_ptr<CKivXmlNode>> m_adopted;
    std::vector<IdRun> m_runs; // ordered by firstId, not overlapping
    std::size_t m_nCount = 0;
};
