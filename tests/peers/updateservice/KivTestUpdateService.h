#pragma once
// A local update service for tests: listens on 127.0.0.1 with an ephemeral
// port, over plain HTTP or HTTPS, takes form-encoded POSTs and answers with a
// key=value reply. One connection at a time, on a thread of its own.
#include <atomic>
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

class KivTestUpdateService {
public:
    using Handler = std::function<KivTestServiceReply(const KivTestServiceRequest&)>;

    KivTestUpdateService();
    ~KivTestUpdateService();
    KivTestUpdateService(const KivTestUpdateService&) = delete;
    KivTestUpdateService& operator=(const KivTestUpdateService&) = delete;

    // Plain HTTP; false when the port could not be opened.
    bool Start();
    // HTTPS with a PEM certificate and key.
    bool StartTls(const std::string& certificatePath, const std::string& keyPath);
    void Stop();

    int Port() const { return m_port; }
    // "http[s]://127.0.0.1:<port>/lms/ag/SVCGW"
    std::string Url() const;

    // Every request gets this reply (default: 200 with an empty body).
    void SetReply(int status, const std::string& body);
    void SetHandler(Handler handler);
    // Reads requests but never answers them (until Stop).
    void SetSilent(bool silent) { m_silent = silent; }

    std::vector<KivTestServiceRequest> Requests() const;

    // "k1=v1&k2=v2" with the values form-encoded.
    static std::string EncodeReply(const std::vector<std::pair<std::string, std::string>>& pairs);
    static std::string FormDecode(const std::string& text);

private:
    class Connection;

    bool Listen();
    void Run();
    void Serve(Connection& connection);
    bool ReadRequest(Connection& connection, KivTestServiceRequest& request);
    void WaitForStop();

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
};
