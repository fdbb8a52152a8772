/*
 * Receives short messages over a Unix socket and passes each to a callback. A notifier on the
 * listening socket runs Accept, which gives each connection a Client with a notifier of its own;
 * that one runs Read until the message is complete, and the Client is then removed. All of this
 * needs the event loop of the thread that called Listen. KivSendToLocalServer is the other end and
 * blocks on a socket of its own.
 */
#include "KivLocalServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSocketNotifier>

namespace {

bool AddressOf(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // One byte must stay for the closing zero, which the clearing above supplies: with Linux's
    // 108-byte sun_path, 107 bytes fit and 108 do not.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Bound in a private folder first, so that no other user can connect
// between the bind and the change of mode.
int BoundSocket(const QByteArray& path)
{
    QByteArray folder = path + ".XXXXXX";
    if (!mkdtemp(folder.data()))
        return -1;
    const QByteArray inside = folder + "/s";
    sockaddr_un address;
    // The inner path is 9 bytes longer than path (7 for the suffix, 2 for /s), so the length limit
    // meets path 9 bytes earlier here than in the sender.
    int fd = AddressOf(inside, address) ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    // The rename comes last: once the socket shows up at path, its mode is set and it is
    // listening.
    if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
                    || chmod(inside.constData(), 0600) != 0 || listen(fd, 50) != 0
                    || rename(inside.constData(), path.constData()) != 0)) {
        close(fd);
        fd = -1;
    }
    // After a successful rename there is nothing left to unlink; after a failure the socket must
    // go before rmdir can remove the folder.
    unlink(inside.constData());
    rmdir(folder.constData());
    return fd;
}

} // namespace

struct CKivLocalServer::Client {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Client() { close(fd); }
};

CKivLocalServer::CKivLocalServer() = default;

CKivLocalServer::~CKivLocalServer()
{
    Close();
}

bool CKivLocalServer::Listen(const QString& path, std::function<void(const QByteArray&)> onMessage)
{
    Close();
    const QByteArray file = QFile::encodeName(path);
    unlink(file.constData());
    m_fd = BoundSocket(file);
    if (m_fd < 0)
        return false;
    m_onMessage = std::move(onMessage);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
    return true;
}

void CKivLocalServer::Close()
{
    m_clients.clear();
    m_notifier.reset();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void CKivLocalServer::Accept()
{
    // Takes every waiting connection; the socket does not block, so accept4 fails once the queue
    // is empty and ends the loop.
    for (int fd; (fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // Stays valid when m_clients grows, since the vector moves the owning pointers and not the
        // Client objects.
        Client* raw = client.get();
        QObject::connect(client->notifier.get(), &QSocketNotifier::activated, [this, raw] { Read(*raw); });
        m_clients.push_back(std::move(client));
    }
}

void CKivLocalServer::Read(Client& client)
{
    constexpr qsizetype kMaxMessage = 4096;
    char buffer[512];
    ssize_t count = 0;
    // The limit is tested before each append, so a message can reach 4095 + 512 = 4607 bytes; a
    // block read after the limit is reached is dropped.
    while ((count = read(client.fd, buffer, sizeof buffer)) > 0 && client.received.size() < kMaxMessage)
        client.received.append(buffer, count);
    // EAGAIN only means that nothing more has arrived yet: the bytes so far stay in received for
    // the next activation.
    const bool ended = count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        || client.received.contains('\n') || client.received.size() >= kMaxMessage;
    if (!ended)
        return;
    // A copy, because the erase below destroys client along with received. The callback comes
    // last, when the Client is already gone from the list.
    const QByteArray message = client.received;
    // The notifier is inside its own signal: it goes once the signal returns.
    client.notifier->setEnabled(false);
    client.notifier.release()->deleteLater();
    std::erase_if(m_clients, [&client](const std::unique_ptr<Client>& c) { return c.get() == &client; });
    if (m_onMessage)
        m_onMessage(message);
}

bool KivSendToLocalServer(const QString& path, const QByteArray& bytes, int timeoutMs)
{
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(path), address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // 1500 ms becomes 1 s and 500000 µs. On Linux the send timeout limits connect as well as
    // write, each on its own.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    close(fd);
    return sent;
}
