/*
 * Runs a small HTTP/1.1 server on one background thread, which takes a single request from each
 * connection and then closes it. Start and StartTls both go through Listen, which opens the socket
 * and launches Run; Run accepts a client and hands it to Serve, which reads the request, records
 * it and answers from a package or the handler. The handler, the recorded requests and the
 * packages are shared with the test's threads under m_mutex. Stop writes one byte to a pipe that
 * is polled but never read, so each later wait sees it too.
 */
#include "tests/peers/updateservice/KivTestUpdateService.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

// Owns the OpenSSL context. Whether m_tls is set also decides between http and https in AddressOf
// and whether Run gives a connection TLS.
struct KivTestUpdateService::SslContext {
    SSL_CTX* ctx = nullptr;
    ~SslContext() { SSL_CTX_free(ctx); }
};

// One accepted socket, optionally under TLS. Every wait also watches the stop
// pipe, so Stop never hangs on a client.
class KivTestUpdateService::Connection {
public:
    Connection(int fd, int wakeFd, SSL_CTX* ctx) : m_fd(fd), m_wakeFd(wakeFd)
    {
        // Non-blocking, so that a call with nothing to do returns and the waiting happens in poll,
        // where the stop pipe is watched as well.
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        if (ctx) {
            m_ssl = SSL_new(ctx);
            SSL_set_fd(m_ssl, m_fd);
        }
    }
    ~Connection()
    {
        if (m_ssl) {
            // Sends the TLS close notice once without waiting for the client's. SSL_set_fd leaves
            // the descriptor with the caller, so it is closed separately, after the notice has
            // gone out.
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        close(m_fd);
    }

    // Repeats SSL_accept until the handshake is done, waiting for whichever direction OpenSSL asks
    // for. A plain connection has nothing to negotiate and succeeds at once.
    bool Handshake()
    {
        if (!m_ssl)
            return true;
        for (;;) {
            const int result = SSL_accept(m_ssl);
            if (result == 1)
                return true;
            if (!WaitFor(SSL_get_error(m_ssl, result)))
                return false;
        }
    }

    // Bytes read; 0 at the end of the stream or on stop, -1 on error.
    int Read(char* buffer, int size)
    {
        for (;;) {
            if (m_ssl) {
                // OpenSSL may already hold decrypted bytes that poll cannot see, so the read is
                // tried first and the wait follows only when it asks for one.
                const int n = SSL_read(m_ssl, buffer, size);
                if (n > 0)
                    return n;
                const int error = SSL_get_error(m_ssl, n);
                if (error == SSL_ERROR_ZERO_RETURN)
                    return 0;
                if (!WaitFor(error))
                    return -1;
            } else {
                const ssize_t n = recv(m_fd, buffer, static_cast<size_t>(size), 0);
                if (n >= 0)
                    return static_cast<int>(n);
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN))
                    return -1;
            }
        }
    }

    // Sends everything or returns false on an error or stop; some bytes may have gone out by then.
    // Empty data succeeds without a call.
    bool WriteAll(const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            const int chunk = static_cast<int>(data.size() - sent);
            if (m_ssl) {
                // After a want-read or want-write result OpenSSL expects the same buffer and
                // length again. That holds here because sent, and with it chunk, changes only on
                // success.
                const int n = SSL_write(m_ssl, data.data() + sent, chunk);
                if (n > 0)
                    sent += static_cast<size_t>(n);
                else if (!WaitFor(SSL_get_error(m_ssl, n)))
                    return false;
            } else {
                // MSG_NOSIGNAL turns a write to a closed connection into an error instead of
                // SIGPIPE.
                const ssize_t n = send(m_fd, data.data() + sent, static_cast<size_t>(chunk), MSG_NOSIGNAL);
                if (n >= 0)
                    sent += static_cast<size_t>(n);
                else if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLOUT))
                    return false;
            }
        }
        return true;
    }

    // Waits until the client hangs up (or sends more) or the service stops.
    void WaitForHangUp()
    {
        // A hang-up makes the socket readable, so POLLIN covers it; -1 means no time limit.
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
    }

private:
    // Turns an OpenSSL result into a wait. True means try the same call again, false means give
    // up: a real error or a stop.
    bool WaitFor(int sslError)
    {
        if (sslError == SSL_ERROR_WANT_READ)
            return Wait(POLLIN);
        if (sslError == SSL_ERROR_WANT_WRITE)
            return Wait(POLLOUT);
        // SSL_get_error also looks at the thread's error queue. All connections share this thread,
        // so an entry left behind could spoil the result for the next one.
        ERR_clear_error();
        return false;
    }

    // false when the service is stopping.
    bool Wait(short events)
    {
        pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                return false;
        }
        // A stop wins even when the socket is ready too. An error or hang-up on the socket returns
        // true, and the caller's next read or write reports it.
        return !(fds[1].revents & POLLIN);
    }

    int m_fd;
    // Borrowed from the service, which closes it only after its thread has ended; m_fd is owned
    // here.
    int m_wakeFd;
    SSL* m_ssl = nullptr;
};

namespace {

// Returns 0 to 15 for a hex digit in either case, -1 for any other character, which FormDecode
// uses as its validity test.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Letters, digits and - . _ ~ stay as they are, a space becomes + and other bytes become %XX. "50%
// off" gives "50%25+off", since the percent sign is 0x25: high half 2, low half 5.
std::string FormEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would index before kHex and is not valid for isalnum.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Splits at & and the first = before decoding, so an encoded %26 or %3D stays inside its value.
// "a=1&b&a=2" gives only a=2: b has no equals sign and is skipped, and a later duplicate replaces
// the earlier one.
std::map<std::string, std::string> ParseForm(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // start may equal the size after a trailing &; substr then gives an empty pair, which is
    // skipped, and the next start ends the loop.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[KivTestUpdateService::FormDecode(pair.substr(0, equals))] =
                KivTestUpdateService::FormDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // first was found, so the search from the end finds a character too. "  x y " gives "x y".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    // Clients go by the number, so an unlisted status just gets a filler word.
    default:
        return "Status";
    }
}

} // namespace

// Installs a handler so that Serve has one to call before the test sets its own.
KivTestUpdateService::KivTestUpdateService()
{
    SetReply(200, {});
}

KivTestUpdateService::~KivTestUpdateService()
{
    Stop();
}

bool KivTestUpdateService::Start(int port)
{
    return Listen(port);
}

// Loads the certificate and key before the port is opened, so a bad file fails here and leaves no
// listener behind.
bool KivTestUpdateService::StartTls(const std::string& certificatePath, const std::string& keyPath, int port)
{
    m_tls = std::make_unique<SslContext>();
    m_tls->ctx = SSL_CTX_new(TLS_server_method());
    if (!m_tls->ctx || SSL_CTX_use_certificate_file(m_tls->ctx, certificatePath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_tls->ctx, keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
        m_tls.reset();
        return false;
    }
    return Listen(port);
}

// Opens the stop pipe and the loopback socket, then starts the thread. Returns false while the
// service is already running.
bool KivTestUpdateService::Listen(int port)
{
    if (m_thread.joinable() || pipe2(m_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // TLS writes go through write(): a client that hangs up mid-handshake
    // must give an error there, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    // Lets a test reuse a fixed port soon after an earlier run, while old connections are still in
    // TIME_WAIT.
    if (m_listenFd >= 0)
        setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof(address);
    // getsockname overwrites address with the bound one, which is how port 0 becomes the port the
    // system chose.
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listenFd, 8) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Stop copes with a half-made state: no thread to join, and only descriptors that are open
        // get closed.
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Last, because Run uses the descriptors and the TLS context without a lock.
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Wakes the thread, joins it and only then closes the descriptors and frees the TLS context, which
// the thread may use until it ends. A second call finds nothing open and does nothing. It must not
// be called from a handler, which runs on the thread being joined.
void KivTestUpdateService::Stop()
{
    if (m_wakeFds[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] ssize_t written = write(m_wakeFds[1], &stop, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int* fd : {&m_listenFd, &m_wakeFds[0], &m_wakeFds[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    m_tls.reset();
}

std::string KivTestUpdateService::Url() const
{
    return AddressOf("/lms/ag/SVCGW");
}

// Uses the bound port, so call it after a successful start; before that the port is 0.
std::string KivTestUpdateService::AddressOf(const std::string& path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void KivTestUpdateService::AddPackage(const std::string& path, KivTestPackage package)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packages[path] = std::move(package);
}

// Shares the slot with SetHandler, so whichever was called last decides the reply. Status and body
// are captured by value and outlive the call.
void KivTestUpdateService::SetReply(int status, const std::string& body)
{
    SetHandler([status, body](const KivTestServiceRequest&) { return KivTestServiceReply{status, body}; });
}

void KivTestUpdateService::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

// Returns a copy, so the caller can go through it while the thread adds more.
std::vector<KivTestServiceRequest> KivTestUpdateService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::string KivTestUpdateService::EncodeReply(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string reply;
    for (const auto& [key, value] : pairs) {
        // No separator before the first pair: {"a","1 2"} and {"b",""} give "a=1+2&b=".
        if (!reply.empty())
            reply += '&';
        reply += key + '=' + FormEncode(value);
    }
    return reply;
}

// Undoes FormEncode. "a%2Bb+c" gives "a+b c", as %2B is 2 * 16 + 11 = 43, the plus sign. A %
// without two hex digits behind it is kept as text, so "100%" stays unchanged.
std::string KivTestUpdateService::FormDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void KivTestUpdateService::Run()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before accept, so a client still queued at stop time is not served.
        if (fds[1].revents & POLLIN)
            return;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Lives for one turn of the loop: its destructor closes the socket before the next accept.
        // Further clients wait in the listen queue meanwhile.
        Connection connection(fd, m_wakeFds[0], m_tls ? m_tls->ctx : nullptr);
        Serve(connection);
    }
}

void KivTestUpdateService::Serve(Connection& connection)
{
    KivTestServiceRequest request;
    // A client that fails the handshake or leaves before its request is complete is dropped and
    // not recorded.
    if (!connection.Handshake() || !ReadRequest(connection, request))
        return;
    Handler handler;
    const KivTestPackage* package = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the silent check and before any answer, so a test can see requests that
        // never get a reply.
        m_requests.push_back(request);
        handler = m_handler;
        // Matches without the query: "/p.bin?v=2" finds "/p.bin". With no ? the find gives npos
        // and substr keeps the whole path.
        const auto found = m_packages.find(request.path.substr(0, request.path.find('?')));
        if (request.method == "GET" && found != m_packages.end())
            package = &found->second; // entries are replaced, never removed
    }
    if (m_silent) {
        WaitForStop();
        return;
    }
    if (package) {
        KivTestPackage copy;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // AddPackage may assign to this entry at any time. The copy lets a slow or stalled
            // transfer run without holding the lock.
            copy = *package;
        }
        ServePackage(connection, copy);
        return;
    }
    // Runs on the copied handler with the lock released, so it may itself call SetReply,
    // AddPackage or Requests without a deadlock.
    const KivTestServiceReply reply = handler(request);
    connection.WriteAll("HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonPhrase(reply.status) +
                        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + reply.body);
}

// Collects bytes up to the blank line, splits the request line and headers, then reads the body by
// its Content-Length. False means the client left, an error came up or the service is stopping.
bool KivTestUpdateService::ReadRequest(Connection& connection, KivTestServiceRequest& request)
{
    std::string data;
    char buffer[4096];
    size_t headerEnd;
    // The end mark may be split across reads, so the search covers all data so far.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const int n = connection.Read(buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    request.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // lineEnd is the line break before the next header. The last header ends at headerEnd, which
    // stops the loop; a request without headers starts there and skips it.
    while (lineEnd < headerEnd) {
        const size_t next = data.find("\r\n", lineEnd + 2);
        const std::string line = data.substr(lineEnd + 2, next - lineEnd - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        lineEnd = next;
    }
    const auto lengthHeader = request.headers.find("content-length");
    // No Content-Length means no body, as with a usual GET.
    const size_t bodyLength =
        lengthHeader == request.headers.end() ? 0 : std::strtoul(lengthHeader->second.c_str(), nullptr, 10);
    const auto expect = request.headers.find("expect");
    // Such a client may hold back its body until it gets this interim answer, so it must go out
    // before the body is read.
    if (expect != request.headers.end() && Lower(expect->second) == "100-continue" &&
        !connection.WriteAll("HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    // The last header read may have brought part or all of the body with it.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < bodyLength) {
        const int n = connection.Read(buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    request.fields = ParseForm(request.body);
    return true;
}

// Sends a redirect, a 404 for a file that cannot be opened, or the package. The declared length
// and the bytes really sent are worked out separately, which is how a broken download is made.
void KivTestUpdateService::ServePackage(Connection& connection, const KivTestPackage& package)
{
    if (!package.redirectTo.empty()) {
        connection.WriteAll("HTTP/1.1 302 Found\r\nLocation: " + package.redirectTo +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    std::FILE* file = package.filePath.empty() ? nullptr : std::fopen(package.filePath.c_str(), "rb");
    if (!package.filePath.empty() && !file) {
        connection.WriteAll("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    std::int64_t size = static_cast<std::int64_t>(package.bytes.size());
    if (file) {
        std::fseek(file, 0, SEEK_END);
        size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
    }
    // With 1000 bytes and cutAfter 400 the header still says 1000, but 400 bytes follow before the
    // connection closes. When cutAfter and stallAfter are both set the smaller one limits the
    // bytes.
    const std::int64_t declared = package.declaredSize >= 0 ? package.declaredSize : size;
    std::int64_t limit = size;
    for (std::int64_t stop : {package.cutAfter, package.stallAfter})
        if (stop >= 0)
            limit = std::min(limit, stop);
    bool ok = connection.WriteAll("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(declared) + "\r\nConnection: close\r\n\r\n");
    std::string chunk;
    for (std::int64_t sent = 0; ok && sent < limit;) {
        // At most 256 KiB at a time, so a large file is never held in memory whole.
        const std::int64_t count = std::min<std::int64_t>(limit - sent, 256 * 1024);
        if (file) {
            chunk.resize(static_cast<size_t>(count));
            chunk.resize(std::fread(chunk.data(), 1, chunk.size(), file));
            // The file gave less than its measured size; without this the loop would never reach
            // limit.
            if (chunk.empty())
                break;
        } else {
            chunk.assign(package.bytes, static_cast<size_t>(sent), static_cast<size_t>(count));
        }
        ok = connection.WriteAll(chunk);
        sent += static_cast<std::int64_t>(chunk.size());
    }
    if (file)
        std::fclose(file);
    // Keeps the connection open after the last byte, so the client sees silence and not an end.
    // This holds up other clients until it leaves or the service stops.
    if (ok && package.stallAfter >= 0)
        connection.WaitForHangUp();
}

// Ignores the client and waits for the stop byte alone. The byte stays in the pipe, so Run sees it
// on its next poll and ends.
void KivTestUpdateService::WaitForStop()
{
    pollfd wake = {m_wakeFds[0], POLLIN, 0};
    while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
    }
}
