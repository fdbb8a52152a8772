#include "KivFileLock.h"

#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>

CKivFileLock::CKivFileLock(QString path) : m_strPath(std::move(path)) {}

CKivFileLock::~CKivFileLock()
{
    // Closing the file drops the lock; the file stays, so that no later
    // holder locks a file that another has just removed.
    if (m_fd >= 0)
        close(m_fd);
}

bool CKivFileLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    const int fd = open(QFile::encodeName(m_strPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
