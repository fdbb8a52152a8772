#pragma once
// Listens for the displays' multicast announcements (235.5.5.5, port 58581)
// on each usable interface and enters every display of an accepted type into
// the state's device map, keyed by the sender's address. It never sends.
//
// Start and Stop run on one thread at a time (the refresh worker, or the UI
// thread when the window goes); the listener thread alone owns the sockets.
// HandleDatagram runs on the listener (tests call it directly).
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QString>

class CKivAppState;

constexpr int DISCOVERY_PORT = 58581;
constexpr const char* DISCOVERY_GROUP = "235.5.5.5";
constexpr int DISCOVERY_COMMAND = 0x1001;
constexpr int DISCOVERY_HEADER = 12;
constexpr int DISCOVERY_MAX_DATAGRAM = 2048;
constexpr int DISCOVERY_MAX_NAME = 127;
constexpr int DISCOVERY_MAX_FIELD = 9; // type and value
constexpr size_t DISCOVERY_MAX_DISPLAYS = 1024;

// The fields of an announcement; nullopt for one to ignore: under 12 bytes,
// another command, a field missing or empty, or a field over its limit.
struct KivAnnouncement {
    QByteArray name;
    QByteArray type;
    QByteArray value;
};
std::optional<KivAnnouncement> ParseAnnouncement(const char* data, int size);

// One address of a local interface, as the system lists it.
struct KivInterface {
    QString name;
    QString address; // dotted IPv4
    unsigned flags = 0; // IFF_ bits
};
// The addresses discovery listens on: up, multicast, not loopback, not a
// VirtualBox host-only adapter (vboxnet*).
std::vector<QString> KivUsableInterfaces(const std::vector<KivInterface>& interfaces);
// The system's IPv4 interface addresses (getifaddrs), in its order.
std::vector<KivInterface> KivSystemInterfaces();

class CKivDeviceDiscovery {
public:
    explicit CKivDeviceDiscovery(CKivAppState& state);
    ~CKivDeviceDiscovery();
    CKivDeviceDiscovery(const CKivDeviceDiscovery&) = delete;
    CKivDeviceDiscovery& operator=(const CKivDeviceDiscovery&) = delete;

    // The addresses to listen on instead of the system's usable ones, and
    // the port; both take effect at the next Start.
    void SetInterfaces(std::vector<QString> addresses) { m_givenInterfaces = std::move(addresses); }
    void SetPort(int port) { m_port = port; }

    // Reads the type switches and the interfaces and starts the listener
    // when there is at least one; then waits 500 ms. Returns 1.
    int Start();
    // Asks the listener to end and joins it; empties the interface list. Returns 1.
    int Stop();
    int EnumerateInterfaces();

    bool IsRunning() const { return m_running; }
    const std::vector<QString>& Interfaces() const { return m_interfaces; }
    // Sockets that were bound and joined by the running listener.
    int OpenSockets() const { return m_openSockets; }
    void SetAcceptTypes(bool type03, bool type04)
    {
        m_accept03 = type03;
        m_accept04 = type04;
    }
    bool IsAcceptedType(const QByteArray& type) const;

    // One datagram of size bytes from sender: adds, renames or ignores.
    void HandleDatagram(const char* data, int size, const QString& sender);

private:
    void DiscoveryThreadProc();
    int OpenSocket(const QString& address) const;

    CKivAppState& m_state;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_accept03{false};
    std::atomic<bool> m_accept04{false};
    std::atomic<int> m_openSockets{0};
    bool m_fullLogged = false; // listener only
    std::optional<std::vector<QString>> m_givenInterfaces;
    std::vector<QString> m_interfaces;
    int m_port = DISCOVERY_PORT;
    std::thread m_listener;
};
