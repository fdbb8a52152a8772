/*
 * Reads regular files through a bare descriptor, under a shared lock taken when the file is
 * opened. Open closes the previous file first, and a failure leaves the object closed with the
 * system's error number in m_error. Size and the reads then work on the open descriptor, and
 * closing it also releases the lock.
 */
#include "KivReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CKivReadFile::~CKivReadFile()
{
    Close();
}

int KivOpenRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking so that a named pipe cannot stall the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // The type is checked on the open descriptor, not on the path, so it describes the very file
    // that will be read.
    struct stat status {};
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        // close may change errno, and callers take the reason from there.
        errno = error;
        return -1;
    }
    return fd;
}

CKivReadFile::OpenResult CKivReadFile::Open(const QString& path)
{
    Close();
    m_fd = KivOpenRegularFile(path);
    if (m_fd < 0) {
        m_error = errno;
        return OpenResult::Failed;
    }
    // The shared lock is held while the file is open, so a writer that
    // locks it exclusively waits for us as we waited for it.
    if (flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
        m_error = errno;
        // Another holder's exclusive lock is reported as Locked, so the caller can tell it from a
        // real failure. The error is saved before Close can change errno.
        const bool locked = m_error == EWOULDBLOCK;
        Close();
        return locked ? OpenResult::Locked : OpenResult::Failed;
    }
    m_error = 0;
    return OpenResult::Opened;
}

std::int64_t CKivReadFile::Size()
{
    struct stat status {};
    if (m_fd < 0 || fstat(m_fd, &status) != 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return -1;
    }
    return status.st_size;
}

// May return fewer bytes than asked for, and 0 at the end of the file; a read interrupted by a
// signal is started again.
std::int64_t CKivReadFile::Read(void* buffer, std::int64_t size)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, static_cast<size_t>(size));
        if (count >= 0)
            return count;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

// Reads until a count of 0 instead of trusting Size, so a file that grows meanwhile is read to its
// end. On failure, bytes keeps what was read so far.
bool CKivReadFile::ReadAll(QByteArray& bytes)
{
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const std::int64_t count = Read(chunk, sizeof chunk);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        bytes.append(chunk, count);
    }
}

void CKivReadFile::Close()
{
    // The descriptor is set to -1 afterwards, so a second Close, such as the destructor's, does
    // nothing and cannot close a number the system has given out again.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
