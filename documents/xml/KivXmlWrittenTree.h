#pragma once
// A tree kept as the bytes it is written as, for a writer that fills the
// template's elements as it copies them (the schedule): the root element's
// id, its bytes and where its "path" elements are, but no nodes.
#include <string>
#include <vector>
#include "KivXmlWriter.h"

class CKivXmlWrittenTree final : private CKivXmlSink {
public:
    CKivXmlWrittenTree();
    CKivXmlWrittenTree(const CKivXmlWrittenTree&) = delete;
    CKivXmlWrittenTree& operator=(const CKivXmlWrittenTree&) = delete;

    // Starts a tree with that root id in place of the one before.
    void Start(int rootId);
    // Drops the tree and its memory.
    void Clear();
    // The root's id; -1 when there is no tree.
    int RootId() const { return m_nRootId; }
    CKivXmlWriter& Writer() { return m_writer; }
    // Writes the tree as a file, without its path elements when omitPath.
    HRESULT WriteFile(const QString& path, bool omitPath);

private:
    bool Take(std::string& bytes) override;

    int m_nRootId = -1;
    std::vector<std::string> m_chunks;
    KivXmlByteRanges m_paths;
    CKivXmlWriter m_writer;
};
