/*
 * Wraps one IPv4 TCP descriptor that the object owns and closes when it is destroyed. Connect,
 * Listen and Accept hand out open sockets, or an empty one on failure. SendAll and Receive first
 * wait in poll for the descriptor to be ready and then move bytes. These five report an errno
 * value through an optional pointer, set to 0 on success.
 */
#include "KivSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool MakeAddress(const char* ip, int port, sockaddr_in* address)
{
    // The range test comes before the cast to 16 bits, which would turn 65536 into port 0.
    // inet_pton accepts numeric addresses only, so a host name fails here and no lookup takes
    // place.
    if (!ip || port < 0 || port > 0xFFFF)
        return false;
    *address = {};
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    return inet_pton(AF_INET, ip, &address->sin_addr) == 1;
}

void SetError(int* error, int value)
{
    if (error)
        *error = value;
}

// Waits until fd is ready for events; false with *error set otherwise.
bool WaitReady(int fd, short events, int timeoutMs, int* error)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, timeoutMs);
        // An error or hang-up on the socket also counts as ready; the caller's next socket call
        // then reports what happened.
        if (ready > 0)
            return true;
        if (ready == 0) {
            SetError(error, ETIMEDOUT);
            return false;
        }
        // A signal that interrupts the wait is no failure; poll is simply called again.
        if (errno != EINTR) {
            SetError(error, errno);
            return false;
        }
    }
}

} // namespace

CKivSocket::~CKivSocket()
{
    Close();
}

CKivSocket::CKivSocket(CKivSocket&& other) noexcept : m_fd(other.m_fd)
{
    // Ownership has moved; otherwise both destructors would close the same descriptor.
    other.m_fd = -1;
}

CKivSocket& CKivSocket::operator=(CKivSocket&& other) noexcept
{
    // Moving a socket onto itself must not close it. In other cases the old descriptor is closed
    // first, so it does not leak.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

CKivSocket CKivSocket::Connect(const char* ip, int port, int timeoutMs, int* error)
{
    sockaddr_in address;
    if (!MakeAddress(ip, port, &address)) {
        SetError(error, EINVAL);
        return {};
    }
    // Non-blocking, so that connect returns at once and poll can apply the time limit. From here
    // on an early return closes the descriptor through the destructor.
    CKivSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsOpen()) {
        SetError(error, errno);
        return {};
    }
    if (::connect(socket.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            SetError(error, errno);
            return {};
        }
        if (!WaitReady(socket.m_fd, POLLOUT, timeoutMs, error))
            return {};
        // Writable means only that the attempt is over, not that it succeeded. SO_ERROR holds the
        // outcome, for example ECONNREFUSED.
        int result = 0;
        socklen_t length = sizeof result;
        if (getsockopt(socket.m_fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0 || result != 0) {
            // A result of 0 here means that getsockopt itself failed, so its errno is reported
            // instead.
            SetError(error, result ? result : errno);
            return {};
        }
    }
    // Blocking from here on; waits are bounded with poll.
    fcntl(socket.m_fd, F_SETFL, fcntl(socket.m_fd, F_GETFL) & ~O_NONBLOCK);
    const int one = 1;
    // Small sends go out at once instead of being held back to be joined with later ones.
    setsockopt(socket.m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SetError(error, 0);
    return socket;
}

CKivSocket CKivSocket::Listen(const char* ip, int port, int backlog, int* error)
{
    sockaddr_in address;
    if (!MakeAddress(ip, port, &address)) {
        SetError(error, EINVAL);
        return {};
    }
    CKivSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        SetError(error, errno);
        return {};
    }
    const int one = 1;
    // Must be set before bind: it lets a restarted listener take its port while old connections on
    // it are still in TIME_WAIT.
    setsockopt(socket.m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(socket.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(socket.m_fd, backlog) != 0) {
        SetError(error, errno);
        return {};
    }
    SetError(error, 0);
    return socket;
}

CKivSocket CKivSocket::Accept(int* error) const
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            SetError(error, 0);
            return CKivSocket(fd);
        }
        // Errors other than an interruption end the loop, so a thread waiting here can leave once
        // the listener is shut down.
        if (errno != EINTR) {
            SetError(error, errno);
            return {};
        }
    }
}

int CKivSocket::LocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    // After Listen with port 0 this is the port that the system picked, in host byte order.
    return ntohs(address.sin_port);
}

bool CKivSocket::SendAll(const void* data, std::int64_t size, int timeoutMs, int* error) const
{
    if (!IsOpen()) {
        SetError(error, EBADF);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    // The time limit applies to each wait, so a slow peer that keeps taking bytes may take longer
    // in total. A size of 0 sends nothing and succeeds.
    while (size > 0) {
        if (!WaitReady(m_fd, POLLOUT, timeoutMs, error))
            return false;
        // Not blocking: poll bounds the wait, and a full buffer takes part of the bytes.
        const ssize_t sent = ::send(m_fd, bytes, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            // The buffer may have filled up again since poll returned; go back to waiting.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            // A peer that has gone shows up here as EPIPE. MSG_NOSIGNAL keeps it from raising
            // SIGPIPE, which by default ends the process.
            SetError(error, errno);
            return false;
        }
        // If 4 of 10 bytes were taken, the next round sends the remaining 6 from offset 4.
        bytes += sent;
        size -= sent;
    }
    SetError(error, 0);
    return true;
}

std::int64_t CKivSocket::Receive(void* buffer, std::int64_t size, int timeoutMs, int* error) const
{
    if (!IsOpen()) {
        SetError(error, EBADF);
        return -1;
    }
    if (!WaitReady(m_fd, POLLIN, timeoutMs, error))
        return -1;
    for (;;) {
        // Ask for at least one byte: a size of 0 would return 0, which callers read as an orderly
        // close.
        const ssize_t received = ::recv(m_fd, buffer, static_cast<size_t>(size), 0);
        if (received >= 0) {
            SetError(error, 0);
            return received;
        }
        if (errno != EINTR) {
            SetError(error, errno);
            return -1;
        }
    }
}

std::int64_t CKivSocket::PeekWaiting(void* buffer, std::int64_t size) const
{
    const ssize_t received = ::recv(m_fd, buffer, static_cast<size_t>(size), MSG_DONTWAIT | MSG_PEEK);
    // A closed connection and an error give 0 as well, so this cannot tell whether the peer is
    // still there.
    return received > 0 ? received : 0;
}

void CKivSocket::Shutdown() const
{
    // The descriptor stays open and keeps its number, so a thread still waiting on it cannot end
    // up on an unrelated file that reuses the number.
    if (IsOpen())
        ::shutdown(m_fd, SHUT_RDWR);
}

void CKivSocket::Close()
{
    if (IsOpen()) {
        ::close(m_fd);
        // Makes a second Close do nothing, including the one from the destructor.
        m_fd = -1;
    }
}
