#pragma once
// An owned IPv4 TCP socket (POSIX). Errors are errno values.
//
// Shutdown may be called while another thread waits in Receive on the same
// socket: the wait ends at once. Close only after that thread has left.
#include <cstdint>

class CKivSocket {
public:
    CKivSocket() = default;
    ~CKivSocket();
    CKivSocket(CKivSocket&& other) noexcept;
    CKivSocket& operator=(CKivSocket&& other) noexcept;
    CKivSocket(const CKivSocket&) = delete;
    CKivSocket& operator=(const CKivSocket&) = delete;

    // Connects to a dotted IPv4 address; gives up after timeoutMs.
    static CKivSocket Connect(const char* ip, int port, int timeoutMs, int* error);
    // Listens on a dotted IPv4 address; port 0 picks a free one (see LocalPort).
    static CKivSocket Listen(const char* ip, int port, int backlog, int* error);
    // Waits for the next connection; fails once the listener is shut down.
    CKivSocket Accept(int* error) const;

    bool IsOpen() const { return m_fd >= 0; }
    int LocalPort() const;

    // Sends every byte; false on failure, or (ETIMEDOUT) when the peer takes
    // nothing for timeoutMs (-1: no limit).
    bool SendAll(const void* data, std::int64_t size, int timeoutMs, int* error) const;
    // One receive of at most size bytes, waiting up to timeoutMs (-1: no limit).
    // > 0 bytes, 0 when the peer closed in order (*error 0), -1 on failure or
    // time-out (ETIMEDOUT).
    std::int64_t Receive(void* buffer, std::int64_t size, int timeoutMs, int* error) const;
    // A copy of what is already waiting, left in place; 0 when nothing.
    std::int64_t PeekWaiting(void* buffer, std::int64_t size) const;

    // Ends both directions; a Receive blocked on another thread returns.
    void Shutdown() const;
    void Close();

private:
    explicit CKivSocket(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
