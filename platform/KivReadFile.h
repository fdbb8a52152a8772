#pragma once
// A regular file opened for reading that other readers may share; a folder,
// device or pipe is not opened. A file that another
// program holds under an exclusive lock (flock) counts as in use, the way a
// sharing violation does elsewhere: the open fails with Locked and may be
// tried again. Errors are errno values.
#include <cstdint>
#include <QByteArray>
#include <QString>

// A read-only descriptor of a regular file, opened without blocking on a
// named pipe; -1 with errno set otherwise (EISDIR for a folder, EINVAL for
// a device or pipe). The caller closes it.
int KivOpenRegularFile(const QString& path);

class CKivReadFile {
public:
    enum class OpenResult { Opened, Locked, Failed };

    CKivReadFile() = default;
    ~CKivReadFile();
    CKivReadFile(const CKivReadFile&) = delete;
    CKivReadFile& operator=(const CKivReadFile&) = delete;

    OpenResult Open(const QString& path);
    int Error() const { return m_error; }
    // The file's length, -1 when it cannot be read.
    std::int64_t Size();
    // Up to size bytes; 0 at the end of the file, -1 on failure.
    std::int64_t Read(void* buffer, std::int64_t size);
    // The rest of the file; false on a read failure.
    bool ReadAll(QByteArray& bytes);
    void Close();

private:
    int m_fd = -1;
    int m_error = 0;
};
