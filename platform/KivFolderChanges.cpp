/*
 * Turns inotify records into a list of file changes. Read polls two descriptors, the inotify queue
 * and an eventfd that Wake writes to, and hands each buffer to Decode. A move out is held back in
 * the pending members, even across calls of Read, until its move in, another file's record or the
 * time limit settles it.
 */
#include "KivFolderChanges.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>

namespace {

constexpr uint32_t kWatchMask =
    IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The kernel sends IN_IGNORED and IN_UNMOUNT unasked, so they need no place in kWatchMask.
constexpr uint32_t kEndMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

CKivFolderChanges::~CKivFolderChanges()
{
    Close();
}

bool CKivFolderChanges::Open(const QString& folder)
{
    Close();
    m_nFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_nWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Any of the three steps may have failed; Close copes with a half-opened state because CloseFd
    // skips -1.
    if (m_nFd < 0 || m_nWakeFd < 0
        || ::inotify_add_watch(m_nFd, QFile::encodeName(folder).constData(), kWatchMask) < 0) {
        Close();
        return false;
    }
    return true;
}

void CKivFolderChanges::Close()
{
    CloseFd(m_nFd);
    CloseFd(m_nWakeFd);
    m_bPendingMove = false;
}

void CKivFolderChanges::Wake()
{
    if (m_nWakeFd >= 0) {
        // The eventfd adds up what is written and keeps it until read: a Wake before the poll
        // still ends the next Read, and three Wakes are cleared by one read.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_nWakeFd, &one, sizeof one);
    }
}

bool CKivFolderChanges::Read(std::vector<KivFolderChange>& changes)
{
    if (m_nFd < 0)
        return false;
    pollfd fds[2] = {{m_nFd, POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
    // Without a pending move the wait has no limit; with one it ends after kPairWaitMs, so that a
    // file that left the folder is reported even if nothing else happens.
    const int ready = ::poll(fds, 2, m_bPendingMove ? kPairWaitMs : -1);
    if (ready < 0)
        return errno == EINTR;
    // A wake goes first: inotify records stay queued and a pending move stays pending for the next
    // Read.
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_nWakeFd, &count, sizeof count);
        return true;
    }
    if (ready == 0) {
        FlushPendingMove(changes);
        return true;
    }
    alignas(inotify_event) char buffer[64 * 1024];
    const ssize_t length = ::read(m_nFd, buffer, sizeof buffer);
    if (length < 0)
        return errno == EAGAIN || errno == EINTR;
    return Decode(buffer, length, changes);
}

bool CKivFolderChanges::Decode(const char* data, long length, std::vector<KivFolderChange>& changes)
{
    const size_t first = changes.size();
    for (long offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(data + offset);
        // The name's length varies and includes its padding: a record with len 16 advances by 16 +
        // 16 = 32 bytes.
        offset += static_cast<long>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
            FlushPendingMove(changes);
            changes.push_back({KivFolderChange::Overflow, {}, {}});
            continue;
        }
        // Changes decoded before the end stay in the list, so the caller may have some to handle
        // although the result is false.
        if (event->mask & kEndMask) {
            FlushPendingMove(changes);
            return false;
        }
        // Subfolders are left out, and a record without a name concerns the folder itself. Neither
        // settles a pending move.
        if ((event->mask & IN_ISDIR) || event->len == 0)
            continue;
        const QString name = QFile::decodeName(event->name);
        if (event->mask & IN_MOVED_TO) {
            // Renaming a to b gives a move out of a and a move in of b with the same cookie,
            // reported as one Renamed with name b and oldName a. With differing cookies it becomes
            // MovedOut a, then MovedIn b.
            if (m_bPendingMove && m_nPendingCookie == event->cookie) {
                m_bPendingMove = false;
                changes.push_back({KivFolderChange::Renamed, name, m_strPendingName});
            } else {
                FlushPendingMove(changes);
                changes.push_back({KivFolderChange::MovedIn, name, {}});
            }
            continue;
        }
        // The held move happened before this record, so it must be appended first to keep the
        // order.
        FlushPendingMove(changes);
        if (event->mask & IN_MOVED_FROM) {
            m_bPendingMove = true;
            m_nPendingCookie = event->cookie;
            m_strPendingName = name;
        } else if (event->mask & IN_DELETE) {
            changes.push_back({KivFolderChange::Removed, name, {}});
        } else if (event->mask & IN_CLOSE_WRITE) {
            DropCreated(name, changes, first);
            changes.push_back({KivFolderChange::Written, name, {}});
        } else if (event->mask & IN_CREATE) {
            changes.push_back({KivFolderChange::Created, name, {}});
        }
    }
    return true;
}

void CKivFolderChanges::DropCreated(const QString& name, std::vector<KivFolderChange>& changes, size_t first)
{
    // Only the newest change of the name counts. Created, Removed, Created followed by a write
    // becomes Created, Removed, Written: the first creation stays, as the search stops at the last
    // one.
    for (size_t i = changes.size(); i > first; --i) {
        if (changes[i - 1].name == name) {
            if (changes[i - 1].kind == KivFolderChange::Created)
                changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    }
}

void CKivFolderChanges::FlushPendingMove(std::vector<KivFolderChange>& changes)
{
    if (!m_bPendingMove)
        return;
    m_bPendingMove = false;
    changes.push_back({KivFolderChange::MovedOut, m_strPendingName, {}});
}
