/*
 * Opens a path once and keeps the descriptor only if fstat on that same descriptor shows a regular
 * file, so the checked file is the one that Read later consumes from front to back.
 */
#include "KivReadOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

CKivReadOnlyFile::CKivReadOnlyFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // Non-blocking so that a named pipe cannot stall the open; it is refused below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_nSize = status.st_size;
}

CKivReadOnlyFile::~CKivReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::int64_t CKivReadOnlyFile::Read(void* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0)
            return n;
        // A signal that arrives before any byte was read is no error, so the call is repeated.
        if (errno != EINTR)
            return -1;
    }
}
