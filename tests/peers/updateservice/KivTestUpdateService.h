#pragma once
// A local update service for tests: listens on 127.0.0.1 with an ephemeral
// port, over plain HTTP or HTTPS, takes form-encoded POSTs and answers with a
// key=value reply, and serves packages by GET, whole or broken on request.
// One connection at a time, on a thread of its own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct KivTestServiceRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::map<std::string, std::string> fields;  // the body's form fields, decoded
};

struct KivTestServiceReply {
    int status = 200;
    std::string body;
};

// A package served by GET at its path.
struct KivTestPackage {
    std::string bytes{};
    std::string filePath{}; // streamed from this file instead of bytes when set
    std::int64_t declaredSize = -1; // the Content-Length sent; -1: the real size
    std::int64_t cutAfter = -1; // hang up after this many body bytes
    std::int64_t stallAfter = -1; // after this many body bytes send nothing until the client hangs up
    std::string redirectTo{}; // answer 302 with this Location instead
};

class KivTestUpdateService {
public:
    using Handler = std::function<KivTestServiceReply(const KivTestServiceRequest&)>;

    KivTestUpdateService();
    ~KivTestUpdateService();
    KivTestUpdateService(const KivTestUpdateService&) = delete;
    KivTestUpdateService& operator=(const KivTestUpdateService&) = delete;

    // Plain HTTP; false when the port could not be opened. Port 0 picks a free one.
    bool Start(int port = 0);
    // HTTPS with a PEM certificate and key.
    bool StartTls(const std::string& certificatePath, const std::string& keyPath, int port = 0);
    void Stop();

    int Port() const { return m_port; }
    // "http[s]://127.0.0.1:<port>/lms/ag/SVCGW"
    std::string Url() const;

    // Every request gets this reply (default: 200 with an empty body).
    void SetReply(int status, const std::string& body);
    void SetHandler(Handler handler);
    // GET path (no query) serves the package; later calls replace it.
    void AddPackage(const std::string& path, KivTestPackage package);
    // "http[s]://127.0.0.1:<port>" + path
    std::string AddressOf(const std::string& path) const;

    // Reads requests but never answers them (until Stop).
    void SetSilent(bool silent) { m_silent = silent; }

    std::vector<KivTestServiceRequest> Requests() const;

    // "k1=v1&k2=v2" with the values form-encoded.
    static std::string EncodeReply(const std::vector<std::pair<std::string, std::string>>& pairs);
    static std::string FormDecode(const std::string& text);

private:
    class Connection;

    bool Listen(int port);
    void Run();
    void Serve(Connection& connection);
    bool ReadRequest(Connection& connection, KivTestServiceRequest& request);
    void WaitForStop();
    void ServePackage(Connection& connection, const KivTestPackage& package);

    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    int m_port = 0;
    struct SslContext;
    std::unique_ptr<SslContext> m_tls;
    std::thread m_thread;
    std::atomic<bool> m_silent{false};

    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<KivTestServiceRequest> m_requests;
    std::map<std::string, KivTestPackage> m_packages;
};
