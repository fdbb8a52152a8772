// Announcements: the parser and the map rules as a table, then real
// multicast on loopback from test displays on 127.0.0.2 and 127.0.0.3.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "publish/KivDeviceDiscovery.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "KivWaitFor.h"

namespace {

// Builds an announcement: a header of zeros with the command in bytes 2 and 3, high byte first,
// then the body. A command of 0x1002 becomes 10 02.
QByteArray Datagram(const QByteArray& body, int command = DISCOVERY_COMMAND)
{
    QByteArray datagram(DISCOVERY_HEADER, '\0');
    datagram[2] = char(command >> 8);
    datagram[3] = char(command & 0xFF);
    return datagram + body;
}

// Binding to port 0 lets the system choose a free port, and getsockname reads back which one. The
// socket is closed again so that the listener under test can bind that port.
int FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}


// Handle passes a datagram straight to HandleDatagram, so the map rules can be tested without
// sockets, threads or timing; the listening tests use real multicast instead.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override { KivTestEnv::ResetHome(); }

    // Returns a copy made under the lock, so a test can read it while a listener writes. Indexing
    // a missing address therefore adds an empty record to the copy and not to the real map.
    std::map<QString, DeviceRecord> Map()
    {
        std::lock_guard lock(m_state.m_deviceMapLock);
        return m_state.m_deviceMap;
    }
    void Handle(const QByteArray& datagram, const char* sender = "192.168.0.5")
    {
        m_discovery.HandleDatagram(datagram.constData(), static_cast<int>(datagram.size()), sender);
    }

    CKivAppState m_state;
    CKivDeviceDiscovery m_discovery{m_state};
};

} // namespace

TEST(AnnouncementTest, ParsesOrIgnores)
{
    const QByteArray longName(DISCOVERY_MAX_NAME + 1, 'n');
    const QByteArray longField(DISCOVERY_MAX_FIELD + 1, '1');
    // An accepted body has at least three fields after runs of '>' are merged; further ones are
    // ignored and a zero byte ends the text. "TV1>>>>>>>>1" has an empty type, merges to two
    // fields and is dropped. A name of exactly DISCOVERY_MAX_NAME bytes passes, one byte more does
    // not.
    const struct {
        QByteArray datagram;
        const char* name; // nullptr: ignored
        const char* type;
    } cases[] = {
        {Datagram("TV1>>>>0x01>>>>1"), "TV1", "0x01"},
        {Datagram("TV1>0x01>1"), "TV1", "0x01"},
        {Datagram(">>TV1>>>>0x01>>>>1>>>>extra"), "TV1", "0x01"},
        {Datagram(QByteArray("TV1>>>>0x01>>>>1\0junk", 21)), "TV1", "0x01"},
        {Datagram(QByteArray(DISCOVERY_MAX_NAME, 'n') + ">0x01>1"), "", "0x01"},
        {Datagram(""), nullptr, nullptr},
        {Datagram("TV1>>>>0x01>>>>1").left(11), nullptr, nullptr},
        {Datagram("TV1>>>>0x01>>>>1", 0x1002), nullptr, nullptr},
        {Datagram("TV1>>>>0x01"), nullptr, nullptr},
        {Datagram("TV1>>>>>>>>1"), nullptr, nullptr},
        {Datagram(longName + ">0x01>1"), nullptr, nullptr},
        {Datagram("TV1>" + longField + ">1"), nullptr, nullptr},
        {Datagram("TV1>0x01>" + longField), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datagram.toHex().toStdString());
        const auto parsed = ParseAnnouncement(c.datagram.constData(), static_cast<int>(c.datagram.size()));
        ASSERT_EQ(parsed.has_value(), c.name != nullptr);
        if (!parsed)
            continue;
        // An empty name in the table means that the datagram must be accepted but its long name is
        // not compared.
        if (*c.name) {
            EXPECT_EQ(parsed->name, c.name);
        }
        EXPECT_EQ(parsed->type, c.type);
    }
}

TEST_F(DiscoveryTest, AddsKeepsAndRenamesBySender)
{
    Handle(Datagram("TV1>>>>0x01>>>>1"));
    ASSERT_EQ(Map().size(), 1u);
    EXPECT_EQ(Map()["192.168.0.5"].name, "TV1");
    EXPECT_EQ(Map()["192.168.0.5"].type, "0x01");
    EXPECT_EQ(Map()["192.168.0.5"].ip, "192.168.0.5");

    {
        std::lock_guard lock(m_state.m_deviceMapLock);
        // Marks the entry so that the next two announcements show whether they touched it: the
        // same name leaves the mark, a new name sets Connected again.
        m_state.m_deviceMap["192.168.0.5"].status = DeviceRecord::Unreachable;
    }
    Handle(Datagram("TV1>>>>0x03>>>>7")); // same name: unchanged, whatever the type says
    EXPECT_EQ(Map()["192.168.0.5"].status, DeviceRecord::Unreachable);
    EXPECT_EQ(Map()["192.168.0.5"].type, "0x01");

    Handle(Datagram("TV2>>>>0x01>>>>1"));
    EXPECT_EQ(Map().size(), 1u);
    EXPECT_EQ(Map()["192.168.0.5"].name, "TV2");
    EXPECT_EQ(Map()["192.168.0.5"].status, DeviceRecord::Connected);
}

TEST_F(DiscoveryTest, TypesAreComparedExactlyAndTheSwitchesReadAtStart)
{
    // With no interfaces, Start opens no listener here, and what remains to observe is its reading
    // of the switches.
    m_discovery.SetInterfaces({});
    // The type is compared letter by letter, so 0X01 does not pass for 0x01.
    Handle(Datagram("A>0X01>1"), "10.0.0.1");
    Handle(Datagram("B>0x03>1"), "10.0.0.2");
    EXPECT_TRUE(Map().empty());

    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "DiscoverTalvSeries", 1));
    Handle(Datagram("B>0x03>1"), "10.0.0.2");
    EXPECT_TRUE(Map().empty()); // read at the next start only
    m_discovery.Start();
    m_discovery.Stop(); // clears the switches again
    Handle(Datagram("B>0x03>1"), "10.0.0.2");
    EXPECT_TRUE(Map().empty());
    // The stored setting is still 1, since Stop cleared only the copy in memory; starting again
    // brings 0x03 back. Type 0x04 is not covered by this switch and stays out.
    m_discovery.Start();
    Handle(Datagram("B>0x03>1"), "10.0.0.2");
    Handle(Datagram("C>0x04>1"), "10.0.0.3");
    EXPECT_EQ(Map().size(), 1u);
    EXPECT_EQ(Map()["10.0.0.2"].type, "0x03");
}

TEST(InterfaceFilterTest, KeepsUpMulticastNonLoopbackInterfaces)
{
    const unsigned usable = IFF_UP | IFF_MULTICAST;
    const std::vector<KivInterface> interfaces = {
        {"eth0", "192.168.0.2", usable},
        {"lo", "127.0.0.1", IFF_UP | IFF_LOOPBACK | IFF_MULTICAST},
        {"wlan0", "10.1.1.5", IFF_UP},
        {"eth1", "10.2.2.2", IFF_MULTICAST},
        {"vboxnet0", "192.168.56.1", usable},
        {"VBOXNET1", "192.168.57.1", usable},
        {"br0", "172.16.0.1", usable},
    };
    // Dropped are lo as loopback, wlan0 without multicast, eth1 as not up, and vboxnet0 by its
    // name. That name check respects letter case, so VBOXNET1 stays. The order of the input is
    // kept.
    EXPECT_EQ(KivUsableInterfaces(interfaces), (std::vector<QString>{"192.168.0.2", "192.168.57.1", "172.16.0.1"}));
    EXPECT_TRUE(KivUsableInterfaces({}).empty());
}

TEST_F(DiscoveryTest, ListensOnLoopbackToDisplaysOnTwoAddresses)
{
    const int port = FreeUdpPort();
    // Loopback is named outright here, since the interface filter would leave it out.
    m_discovery.SetInterfaces({"127.0.0.1"});
    m_discovery.SetPort(port);
    m_discovery.Start();
    ASSERT_TRUE(m_discovery.IsRunning());
    // Datagrams sent before the socket is open would be lost, so wait for it first.
    ASSERT_TRUE(WaitFor([&] { return m_discovery.OpenSockets() == 1; }));
    // UDP may drop datagrams, so each try announces both displays again. Repeats do no harm: a
    // known address with the same name leaves its entry as it is.
    ASSERT_TRUE(WaitFor([&] {
        CKivTestDisplay::Announce("Lobby", "0x01", "1", port, "127.0.0.2");
        CKivTestDisplay::Announce("Hall", "0x01", "1", port, "127.0.0.3");
        return Map().size() == 2;
    }));
    EXPECT_EQ(Map()["127.0.0.2"].name, "Lobby");
    EXPECT_EQ(Map()["127.0.0.3"].name, "Hall");
    m_discovery.Stop();
    EXPECT_FALSE(m_discovery.IsRunning());
    EXPECT_TRUE(m_discovery.Interfaces().empty());
}

TEST_F(DiscoveryTest, NoInterfaceStartsNoListener)
{
    m_discovery.SetInterfaces({});
    // Having nothing to listen on is not an error: Start and Stop both return 1 although no
    // listener runs.
    EXPECT_EQ(m_discovery.Start(), 1);
    EXPECT_FALSE(m_discovery.IsRunning());
    EXPECT_EQ(m_discovery.Stop(), 1);
}

// 100,000 datagrams from 2,000 senders: the map stops at 1,024 and a
// reader on another thread still gets the lock all along.
TEST_F(DiscoveryTest, FloodFillsTheMapUpToItsLimitAndLeavesTheLockFree)
{
    const int port = FreeUdpPort();
    m_discovery.SetInterfaces({"127.0.0.1"});
    m_discovery.SetPort(port);
    m_discovery.Start();
    ASSERT_TRUE(WaitFor([&] { return m_discovery.OpenSockets() == 1; }));

    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        for (int round = 0; round < 50; ++round) {
            for (int sender = 0; sender < 2000; ++sender) {
                const QByteArray from = "127.0." + QByteArray::number(1 + sender / 250) + "." +
                                        QByteArray::number(1 + sender % 250);
                CKivTestDisplay::Announce("D" + QByteArray::number(sender), "0x01", "1", port, from.constData());
            }
        }
        // Set after the last round, this ends the reading loop below.
        flooding = false;
    });
    int reads = 0;
    while (flooding) {
        const size_t size = Map().size();
        // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
        // joined, which ends the whole process.
        EXPECT_LE(size, DISCOVERY_MAX_DISPLAYS);
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    flood.join();
    // Each read needs the map's lock, so a listener that held it throughout the flood would keep
    // this number low.
    EXPECT_GT(reads, 10);
    // Datagrams may still be queued when the sender finishes, so the full map is waited for.
    EXPECT_TRUE(WaitFor([&] { return Map().size() == DISCOVERY_MAX_DISPLAYS; }));
    m_discovery.Stop();
}
