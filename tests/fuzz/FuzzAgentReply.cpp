// The display agent's replies as the client reads them. A display on
// loopback answers each request the client sends with the next part of the
// input (parts separated by "|||"), then closes the connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "KivFuzzSupport.h"
#include "platform/KivDelay.h"
#include "publish/KivAgentClient.h"

namespace {

// Answers every request on every connection with the next reply part.
class FuzzDisplay {
public:
    FuzzDisplay()
        : m_dataPort(Listen(m_dataListener))
        , m_controlPort(Listen(m_controlListener))
    {
        std::thread([this] { Serve(); }).detach(); // runs for the life of the process
    }

    int DataPort() const { return m_dataPort; }
    int ControlPort() const { return m_controlPort; }

    void SetReplies(const std::uint8_t* data, std::size_t size)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_replies.clear();
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find("|||", start);
            m_replies.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 3;
        }
        m_next = 0;
    }

private:
    static int Listen(int& listener)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    // The next reply part; false when the input has no more.
    bool NextReply(std::string& reply)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_next >= m_replies.size())
            return false;
        reply = m_replies[m_next++];
        return true;
    }

    void Serve()
    {
        std::vector<int> connections;
        for (;;) {
            std::vector<pollfd> polled{{m_dataListener, POLLIN, 0}, {m_controlListener, POLLIN, 0}};
            for (int connection : connections)
                polled.push_back({connection, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), -1) <= 0)
                continue;
            for (int i = 0; i < 2; ++i)
                if (polled[i].revents & POLLIN)
                    connections.push_back(::accept(polled[i].fd, nullptr, nullptr));
            for (std::size_t i = 2; i < polled.size(); ++i) {
                if (!polled[i].revents)
                    continue;
                char request[4096];
                const ssize_t count = ::recv(polled[i].fd, request, sizeof request, 0);
                std::string reply;
                if (count > 0 && NextReply(reply)) {
                    ::send(polled[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    continue;
                }
                ::close(polled[i].fd);
                connections.erase(std::find(connections.begin(), connections.end(), polled[i].fd));
            }
        }
    }

    int m_dataListener = -1;
    int m_controlListener = -1;
    int m_dataPort;
    int m_controlPort;
    std::mutex m_lock;
    std::vector<std::string> m_replies;
    std::size_t m_next = 0;
};

FuzzDisplay* g_display = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    KivDelay::SetScale(0);
    g_display = new FuzzDisplay;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_display->SetReplies(data, size);
    CKivAgentClient client;
    client.SetPorts(g_display->DataPort(), g_display->ControlPort());
    client.SetReceiveTimeout(20); // the display answers at once; a reply cut short ends soon
    char name[64] = {};
    char type[16] = {};
    client.QueryDisplayIdentity("127.0.0.1", name, sizeof name, type, sizeof type);
    // What is left of the input answers a software-update and a publish step.
    std::strcpy(client.m_ip, "127.0.0.1");
    if (client.Connect() > 0) {
        if (client.SendFirmwareInfoRequest() > 0 && client.ReadFirmwareInfoResponse() > 0)
            client.SplitFirmwareVersion(client.m_firmwareVersion);
        if (client.SendUploadCount(1, 10) > 0)
            client.ReadUploadCountResponse();
        client.Disconnect();
    }
    return 0;
}
