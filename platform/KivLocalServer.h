#pragma once
// A local (Unix domain) socket that only this user may connect to, served
// on the UI thread through QtCore's notifiers, and the one message a client
// sends it. UI thread only.
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>

class QSocketNotifier;

class CKivLocalServer {
public:
    CKivLocalServer();
    ~CKivLocalServer();
    CKivLocalServer(const CKivLocalServer&) = delete;
    CKivLocalServer& operator=(const CKivLocalServer&) = delete;

    // Listens at path, replacing a file left there; onMessage gets what a
    // client sent, once it sent a line or closed. False when it cannot listen.
    bool Listen(const QString& path, std::function<void(const QByteArray&)> onMessage);
    void Close();

private:
    struct Client;
    void Accept();
    void Read(Client& client);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(const QByteArray&)> m_onMessage;
    std::vector<std::unique_ptr<Client>> m_clients;
};

// Sends bytes to the server listening at path; false when none takes them
// within timeoutMs.
bool KivSendToLocalServer(const QString& path, const QByteArray& bytes, int timeoutMs);
