#pragma once
// A regular file opened read-only; anything else (missing, a folder, a
// device or pipe, no permission) counts as not opened.
#include <cstddef>
#include <cstdint>
#include <QString>

class CKivReadOnlyFile {
public:
    explicit CKivReadOnlyFile(const QString& path);
    ~CKivReadOnlyFile();
    CKivReadOnlyFile(const CKivReadOnlyFile&) = delete;
    CKivReadOnlyFile& operator=(const CKivReadOnlyFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::int64_t Size() const { return m_nSize; }
    // Bytes read (0 at the end of the file), or -1 on a read error.
    std::int64_t Read(void* buffer, std::size_t size);

private:
    int m_fd = -1;
    std::int64_t m_nSize = 0;
};
