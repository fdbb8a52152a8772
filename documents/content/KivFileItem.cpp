#include "KivFileItem.h"

#include "KivFileHash.h"
#include "KivReadOnlyFile.h"
#include "platform/KivGuid.h"

std::int64_t CKivFileItem::GetFileSize() const
{
    const CKivReadOnlyFile file(m_strFilePath);
    return file.IsOpen() ? file.Size() : 0;
}

void CKivFileItem::ComputeHash()
{
    const KivFileHash& hasher = KivFileHash::GetInstance();
    m_strFileHashValue = KivFileHash::DigestToText(hasher.HashFile(m_strFilePath));
}

void CKivFileItem::Refresh()
{
    m_nFileSize = GetFileSize();
    m_strFileID = NewGuidText();
    ComputeHash();
}
