/*
 * Builds the copy under a temporary name and lets the final rename put it in place. KivCopyFile
 * opens both ends, CopyInto loops over chunks and reports progress, and CopyChunk moves one chunk
 * inside the kernel or through a buffer. Failures travel up as errno, read right after the call
 * that failed.
 */
#include "KivFileCopy.h"
#include "KivReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kChunk = 8 * 1024 * 1024;

// Closes on every return path. A returned errno has been evaluated before the destructor runs, so
// this close cannot change it.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Writes all of buffer; false with errno set.
bool WriteAll(int fd, const char* buffer, std::int64_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, buffer, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than asked; the loop goes on with the rest.
        buffer += written;
        size -= written;
    }
    return true;
}

// One chunk from in to out: the kernel copies it when it can, else it goes
// through buffer. The bytes copied, 0 at the end, -1 with errno set.
std::int64_t CopyChunk(int in, int out, std::int64_t want, bool& kernelCopy, std::unique_ptr<char[]>& buffer)
{
    if (kernelCopy) {
        // The null offsets make the call use and advance the files' own positions, so a later
        // fallback to read and write goes on exactly where the kernel copy stopped.
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(want), 0);
        if (copied >= 0 || errno == ENOSPC || errno == EIO)
            return copied;
        // Not offered between these two files: read and write instead.
        kernelCopy = false;
    }
    // Made on the first fallback and kept by the caller for later chunks; want must not exceed
    // kChunk, its size.
    if (!buffer)
        buffer = std::make_unique<char[]>(kChunk);
    ssize_t got;
    do
        got = ::read(in, buffer.get(), static_cast<size_t>(want));
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return got;
    return WriteAll(out, buffer.get(), got) ? got : -1;
}

int CopyInto(int in, int out, std::int64_t total, const KivCopyProgress& progress)
{
    std::int64_t copied = 0;
    if (progress && !progress(total, 0))
        return ECANCELED;
    bool kernelCopy = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        const std::int64_t chunk = CopyChunk(in, out, kChunk, kernelCopy, buffer);
        if (chunk < 0)
            return errno;
        // The end is an empty chunk, not total: a file that grows meanwhile can end with copied
        // above total.
        if (chunk == 0)
            break;
        copied += chunk;
        if (progress && !progress(total, copied))
            return ECANCELED;
    }
    return 0;
}

} // namespace

int KivCopyFile(const QString& source, const QString& target, const KivCopyProgress& progress)
{
    Descriptor in{KivOpenRegularFile(source)};
    if (in.fd < 0)
        return errno;
    struct stat status {};
    if (::fstat(in.fd, &status) != 0)
        return errno;
    const QFileInfo targetInfo(target);
    // For /a/b.txt this is /a/.b.txt.XXXXXX; the same folder keeps the rename within one file
    // system. mkostemp fills in the X's in place, so temporary then holds the real name.
    QByteArray temporary = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName()
                                             + QStringLiteral(".XXXXXX"));
    Descriptor out{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.fd < 0)
        return errno;
    // Some file systems keep no modes; the copy stands without them.
    (void)::fchmod(out.fd, status.st_mode & 0666);
    int result = CopyInto(in.fd, out.fd, status.st_size, progress);
    // Some file systems report a failed write only at close, so it must be checked before the
    // rename. An earlier error is kept.
    if (::close(out.fd) != 0 && result == 0)
        result = errno;
    // Keeps the destructor from closing a number that may already belong to another file.
    out.fd = -1;
    if (result == 0 && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        result = errno;
    if (result != 0)
        ::unlink(temporary.constData());
    return result;
}
