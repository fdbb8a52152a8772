#include "KivFileItem.h"

#include <algorithm>
#include <QFileInfo>
#include "KivFileHash.h"
#include "platform/KivGuid.h"
#include "platform/KivReadFile.h"

std::int64_t CKivFileItem::GetFileSize() const
{
    CKivReadFile file;
    if (file.Open(m_strFilePath) != CKivReadFile::OpenResult::Opened)
        return 0;
    return std::max<std::int64_t>(file.Size(), 0);
}

void CKivFileItem::ComputeHash()
{
    const Stamp stamp = StampOf(m_strFilePath);
    const KivFileHash& hasher = KivFileHash::GetInstance();
    m_strFileHashValue = KivFileHash::DigestToText(hasher.HashFile(m_strFilePath));
    m_hashed = m_strFileHashValue.isEmpty() ? Stamp() : stamp;
    m_strHashedValue = m_strFileHashValue;
}

void CKivFileItem::Refresh()
{
    m_nFileSize = GetFileSize();
    m_strFileID = NewGuidText();
    if (m_hashed.size < 0 || m_strFileHashValue != m_strHashedValue || StampOf(m_strFilePath) != m_hashed)
        ComputeHash();
}

CKivFileItem::Stamp CKivFileItem::StampOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return {path, info.size(), info.lastModified().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch()};
}
