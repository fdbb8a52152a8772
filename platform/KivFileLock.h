#pragma once
// An exclusive lock on a file, held while this object holds it and dropped by
// the system when the holder ends, however it ends: a file left behind by a
// crash locks nothing. Nothing is written, so taking it never waits on the
// disk. A second object, in this process or another, does not get it.
#include <QString>

class CKivFileLock {
public:
    explicit CKivFileLock(QString path);
    ~CKivFileLock();
    CKivFileLock(const CKivFileLock&) = delete;
    CKivFileLock& operator=(const CKivFileLock&) = delete;

    // True when this object holds the lock now; false when another holds it
    // or the file cannot be made. Never waits.
    bool TryLock();

private:
    QString m_strPath;
    int m_fd = -1;
};
