/*
 * Acts as the sink of its own writer, so the XML gathers in memory as chunks until WriteFile saves
 * them.
 */
#include "KivXmlWrittenTree.h"

CKivXmlWrittenTree::CKivXmlWrittenTree()
    : m_writer(*this, false)
{
    m_writer.RecordPaths(&m_paths);
}

void CKivXmlWrittenTree::Start(int rootId)
{
    Clear();
    m_nRootId = rootId;
}

void CKivXmlWrittenTree::Clear()
{
    m_nRootId = -1;
    m_writer.Reset();
    std::vector<std::string>().swap(m_chunks);
    KivXmlByteRanges().swap(m_paths);
}

bool CKivXmlWrittenTree::Take(std::string& bytes)
{
    m_chunks.push_back(std::move(bytes));
    return true;
}

HRESULT CKivXmlWrittenTree::WriteFile(const QString& path, bool omitPath)
{
    // The last bytes may still sit in the writer's buffer, not in m_chunks.
    m_writer.Flush();
    return KivWriteXmlFile(path, m_chunks, omitPath ? m_paths : KivXmlByteRanges());
}
