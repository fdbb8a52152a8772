#include "KivFileItem.h"

#include <algorithm>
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
    const KivFileHash& hasher = KivFileHash::GetInstance();
    m_strFileHashValue = KivFileHash::DigestToText(hasher.HashFile(m_strFilePath));
}

void CKivFileItem::Refresh()
{
    m_nFileSize = GetFileSize();
    m_strFileID = NewGuidText();
    ComputeHash();
}
