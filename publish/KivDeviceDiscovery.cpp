/*
 * Keeps the application's device map filled from multicast announcements. Start picks the
 * interface addresses and launches one listener thread, which opens a socket per address and polls
 * them in turn until Stop sets the flag and joins it. Each datagram is parsed without a lock, then
 * compared with the map under the map's lock, because other code shares that map. The interface
 * list has no lock: it is filled before the thread starts and cleared only after the join.
 */
#include "KivDeviceDiscovery.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "KivAgentClient.h"
#include "core/KivAppState.h"
#include "core/KivLog.h"
#include "core/KivSettings.h"
#include "platform/KivDelay.h"

namespace {

constexpr int kReceiveTimeoutMs = 10;
constexpr int kStartPauseMs = 500;

// The value starts at 0, so a switch that yields no value counts as off.
bool SwitchOn(const char* name)
{
    DWORD value = 0;
    ReadClassesRootDword(QString::fromLatin1(name), &value);
    return value > 0;
}

void Log(const QByteArray& line)
{
    WriteLog(line.left(519));
}

} // namespace

std::optional<KivAnnouncement> ParseAnnouncement(const char* data, int size)
{
    if (size < DISCOVERY_HEADER || size > DISCOVERY_MAX_DATAGRAM)
        return std::nullopt;
    // Read as unsigned so that a byte of 0x80 or more is not sign-extended; bytes 0x10, 0x01 give
    // command 0x1001.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (((bytes[2] << 8) | bytes[3]) != DISCOVERY_COMMAND)
        return std::nullopt;
    const char* body = data + DISCOVERY_HEADER;
    // The text ends at the first NUL or, without one, at the end of the datagram, so the search
    // never reads past size.
    const void* nul = std::memchr(body, 0, static_cast<size_t>(size - DISCOVERY_HEADER));
    const qsizetype length = nul ? static_cast<const char*>(nul) - body : size - DISCOVERY_HEADER;
    // "Lobby>0x01>5" gives name, type and value. The splitter yields no empty fields, so
    // "Lobby>>5" has only two and is rejected; fields after the third are ignored.
    const QList<QByteArray> fields = SplitAgentFields(QByteArray(body, length));
    if (fields.size() < 3 || fields[0].size() > DISCOVERY_MAX_NAME || fields[1].size() > DISCOVERY_MAX_FIELD ||
        fields[2].size() > DISCOVERY_MAX_FIELD)
        return std::nullopt;
    return KivAnnouncement{fields[0], fields[1], fields[2]};
}

std::vector<QString> KivUsableInterfaces(const std::vector<KivInterface>& interfaces)
{
    std::vector<QString> addresses;
    for (const KivInterface& entry : interfaces) {
        const bool usable = (entry.flags & IFF_UP) && (entry.flags & IFF_MULTICAST) && !(entry.flags & IFF_LOOPBACK);
        if (usable && !entry.address.isEmpty() && !entry.name.startsWith(QLatin1String("vboxnet")))
            addresses.push_back(entry.address);
    }
    return addresses;
}

std::vector<KivInterface> KivSystemInterfaces()
{
    std::vector<KivInterface> interfaces;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return interfaces;
    // An interface with two IPv4 addresses gives two entries; entries without an address or of
    // another family are passed over.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        interfaces.push_back({QString::fromUtf8(entry->ifa_name), QString::fromLatin1(text), entry->ifa_flags});
    }
    ::freeifaddrs(list);
    return interfaces;
}

CKivDeviceDiscovery::CKivDeviceDiscovery(CKivAppState& state) : m_state(state) {}

CKivDeviceDiscovery::~CKivDeviceDiscovery()
{
    Stop();
}

// Stop must come between two starts that launch a listener, since assigning to a thread that is
// still joinable terminates the program. The result is 1 even when no interface is found and no
// thread runs.
int CKivDeviceDiscovery::Start()
{
    m_stop = false;
    SetAcceptTypes(SwitchOn("DiscoverTalvSeries"), SwitchOn("DiscoverMirkModel"));
    EnumerateInterfaces();
    const int count = static_cast<int>(m_interfaces.size());
    Log(QByteArray("Interface count: ") + QByteArray::number(count) + ".");
    if (count > 0) {
        Log("Starting multiple interface auto discovery thread.");
        // Set before the thread exists, so that the listener's own reset to false at its end
        // cannot be overwritten here.
        m_running = true;
        m_listener = std::thread(&CKivDeviceDiscovery::DiscoveryThreadProc, this);
    } else {
        Log("Not starting multiple interface auto discovery thread.");
    }
    KivDelay::Sleep(kStartPauseMs);
    return 1;
}

// Can be called repeatedly or without a listener. The join waits for the listener to close its
// sockets, and only then is the list it reads cleared.
int CKivDeviceDiscovery::Stop()
{
    m_stop = true;
    SetAcceptTypes(false, false);
    if (m_listener.joinable())
        m_listener.join();
    m_interfaces.clear();
    return 1;
}

int CKivDeviceDiscovery::EnumerateInterfaces()
{
    // A given list replaces the system's even when it is empty, in which case no listener starts.
    m_interfaces = m_givenInterfaces ? *m_givenInterfaces : KivUsableInterfaces(KivSystemInterfaces());
    return 1;
}

bool CKivDeviceDiscovery::IsAcceptedType(const QByteArray& type) const
{
    // Type 0x01 passes whatever the switches say; the comparison is on the exact text, so "0x1"
    // does not match.
    return type == "0x01" || (type == "0x03" && m_accept03) || (type == "0x04" && m_accept04);
}

// Bound to the group's port on the group address (a socket bound to a
// unicast address gets no multicast here), joined on the interface only.
int CKivDeviceDiscovery::OpenSocket(const QString& address) const
{
    in_addr local{};
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &local) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Address reuse lets the sockets of several interfaces bind the same group and port. With
    // IP_MULTICAST_ALL off, a socket receives only from the membership it joined itself, not from
    // groups joined by other sockets on the host.
    const int on = 1;
    const int off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(static_cast<uint16_t>(m_port));
    ::inet_pton(AF_INET, DISCOVERY_GROUP, &bound.sin_addr);
    ip_mreq membership{};
    membership.imr_multiaddr = bound.sin_addr;
    membership.imr_interface = local;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return -1;
    }
    // 10 ms, given as 10000 microseconds. This bounds each receive, so one silent interface cannot
    // hold up the others or the stop check.
    const timeval timeout{0, kReceiveTimeoutMs * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

void CKivDeviceDiscovery::DiscoveryThreadProc()
{
    std::vector<int> sockets;
    // A failed open stays in the list as -1 and is skipped by the loops below; the remaining
    // interfaces still work.
    for (const QString& address : m_interfaces)
        sockets.push_back(OpenSocket(address));
    m_openSockets = static_cast<int>(std::count_if(sockets.begin(), sockets.end(), [](int fd) { return fd >= 0; }));
    m_fullLogged = false;
    char buffer[DISCOVERY_MAX_DATAGRAM + 1];
    while (!m_stop) {
        for (const int fd : sockets) {
            if (fd >= 0) {
                sockaddr_in from{};
                socklen_t fromSize = sizeof from;
                // The buffer has one byte more than the limit, so a datagram that is too long
                // returns 2049 and is dropped instead of passing as a truncated one of 2048.
                const ssize_t n = ::recvfrom(fd, buffer, DISCOVERY_MAX_DATAGRAM + 1, 0,
                                             reinterpret_cast<sockaddr*>(&from), &fromSize);
                char sender[INET_ADDRSTRLEN] = {};
                if (n > 0 && n <= DISCOVERY_MAX_DATAGRAM &&
                    ::inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender))
                    HandleDatagram(buffer, static_cast<int>(n), QString::fromLatin1(sender));
            }
            if (m_stop)
                break;
        }
        // With no open socket there is no receive timeout to pace the loop, which would otherwise
        // spin until Stop.
        if (m_openSockets == 0)
            KivDelay::Sleep(20);
    }
    for (const int fd : sockets) {
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
    m_openSockets = 0;
    m_running = false;
}

// The map is keyed by sender address, so a display announcing a new name from the same address
// replaces its record. A repeated name returns early, even if the type or value differs. Renaming
// still works when the map holds its 1024 entries; only new senders are turned away.
void CKivDeviceDiscovery::HandleDatagram(const char* data, int size, const QString& sender)
{
    const std::optional<KivAnnouncement> announcement = ParseAnnouncement(data, size);
    if (!announcement)
        return;
    const QString name = QString::fromUtf8(announcement->name);
    enum { Ignored, Added, Renamed, Full } outcome = Ignored;
    {
        std::lock_guard lock(m_state.m_deviceMapLock);
        auto& map = m_state.m_deviceMap;
        const auto found = map.find(sender);
        if ((found != map.end() && found->second.name == name) || !IsAcceptedType(announcement->type))
            return;
        const DeviceRecord record{name, sender, QString::fromLatin1(announcement->type), DeviceRecord::Connected};
        if (found != map.end()) {
            found->second = record;
            outcome = Renamed;
        } else if (map.size() < DISCOVERY_MAX_DISPLAYS) {
            map.emplace(sender, record);
            outcome = Added;
        } else {
            outcome = Full;
        }
    }
    // Logged after the lock: the file is opened for every line.
    if (outcome == Added) {
        Log("Multicast pkt rcvd: " + announcement->name);
        Log("Adding Multicast pkt: " + announcement->name + ", " + announcement->type + ", " + announcement->value +
            ", " + sender.toLatin1());
    } else if (outcome == Full && !m_fullLogged) {
        // Reset when a listener starts, so a full map is logged once per run rather than for every
        // dropped announcement.
        m_fullLogged = true;
        Log("Display list full: further announcements dropped.");
    }
}
