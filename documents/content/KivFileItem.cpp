/*
 * Measures and hashes one file, and skips the hashing when a stamp of its path, size and times
 * still matches the one kept with the last hash.
 */
#include "KivFileItem.h"

#include <algorithm>
#include <sys/stat.h>
#include <QFile>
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
    // Taken before the file is read: a change during hashing then differs from this stamp, and the
    // next Refresh hashes again.
    const Stamp stamp = StampOf(m_strFilePath);
    const KivFileHash& hasher = KivFileHash::GetInstance();
    m_strFileHashValue = KivFileHash::DigestToText(hasher.HashFile(m_strFilePath));
    // After a failure the empty stamp, with size -1, makes the next Refresh retry.
    m_hashed = m_strFileHashValue.isEmpty() ? Stamp() : stamp;
    m_strHashedValue = m_strFileHashValue;
}

void CKivFileItem::Refresh()
{
    m_nFileSize = GetFileSize();
    m_strFileID = NewGuidText();
    // The hash text is a public member, so a value set from outside also forces a new hash.
    if (m_hashed.size < 0 || m_strFileHashValue != m_strHashedValue || StampOf(m_strFilePath) != m_hashed)
        ComputeHash();
}

// One stat, without the local-time conversions of a file info.
CKivFileItem::Stamp CKivFileItem::StampOf(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const auto ms = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000; };
    return {path, status.st_size, ms(status.st_mtim), ms(status.st_ctim)};
}
