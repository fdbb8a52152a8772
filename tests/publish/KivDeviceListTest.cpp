// The device list file and its merge into the map, with test displays
// answering on 127.0.0.2 and 127.0.0.3 (127.0.0.9 is switched off).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "publish/KivAgentClient.h"
#include "publish/KivDeviceList.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"

namespace {

// Runs two displays and one client against a list file in the test home. Tests write the file and
// set the displays' names, call Merge, then compare the file's exact bytes and the map entries.
class DeviceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        ASSERT_TRUE(m_first.Start(0, 0, "127.0.0.2"));
        // The client has one pair of ports for all displays, so the second display takes the ports
        // of the first and differs only in its address.
        ASSERT_TRUE(m_second.Start(m_first.DataPort(), m_first.ControlPort(), "127.0.0.3"));
        m_client.SetPorts(m_first.DataPort(), m_first.ControlPort());
        m_client.SetReceiveTimeout(2000);
    }

    void Name(CKivTestDisplay& display, const QByteArray& name, const QByteArray& type = "0x01")
    {
        display.Change([&](CKivTestDisplay::Behaviour& b) {
            b.name = name;
            b.type = type;
        });
    }
    // Writes the bytes as they are, so that a test decides on line ends, broken lines and a
    // missing last line break.
    void WriteList(const QByteArray& bytes)
    {
        QFile file(m_list.FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ListBytes() const
    {
        QFile file(m_list.FilePath());
        // Tells a file that does not exist from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Puts a display into the map as if its announcement had been heard, without any network
    // traffic.
    void Announced(const QString& ip, const QString& name)
    {
        std::lock_guard lock(m_state.m_deviceMapLock);
        m_state.m_deviceMap[ip] = {name, ip, "0x01", DeviceRecord::Connected};
    }
    DeviceRecord Entry(const QString& ip)
    {
        std::lock_guard lock(m_state.m_deviceMapLock);
        const auto found = m_state.m_deviceMap.find(ip);
        // A status of -1 means that the map has no entry for the address.
        return found == m_state.m_deviceMap.end() ? DeviceRecord{"<none>", {}, {}, -1} : found->second;
    }
    void Merge()
    {
        // The merge gets its answers through this callback, which asks the display at ip and
        // reports success for a result above 0. The buffers start zeroed, so a display that does
        // not answer yields empty texts.
        m_list.LoadDeviceListFile(m_state, [this](const QByteArray& ip, QByteArray* name, QByteArray* type) {
            char nameBuffer[260] = {};
            char typeBuffer[10] = {};
            const int result = m_client.QueryDisplayIdentity(ip.constData(), nameBuffer, sizeof nameBuffer, typeBuffer,
                                                             sizeof typeBuffer);
            *name = nameBuffer;
            *type = typeBuffer;
            return result > 0;
        });
    }

    CKivTestDisplay m_first{QDir::tempPath()};
    CKivTestDisplay m_second{QDir::tempPath()};
    CKivAgentClient m_client;
    CKivAppState m_state;
    CKivDeviceList m_list{KivTestEnv::Home()};
};

} // namespace

TEST_F(DeviceListTest, AnnouncedDisplayKeepsItsLineOrMovesItLastUnderItsNewName)
{
    WriteList("Lobby,127.0.0.20\r\nDesk,127.0.0.9\r\n");
    Announced("127.0.0.20", "Lobby");
    Merge();
    EXPECT_EQ(ListBytes(), "Lobby,127.0.0.20\r\nDesk,127.0.0.9\r\n");

    Announced("127.0.0.20", "Hall");
    Merge();
    // The new name removes the old line and adds one at the end. That rewrites the file, and the
    // remaining lines now end in \n.
    EXPECT_EQ(ListBytes(), "Desk,127.0.0.9\nHall,127.0.0.20\n");
    EXPECT_EQ(Entry("127.0.0.20").name, "Hall");
}

TEST_F(DeviceListTest, AskedDisplaysAreListedByTheirAnswer)
{
    Name(m_first, "LOBBY");
    Name(m_second, "Stage", "0x04");
    WriteList("lobby,127.0.0.2\r\nDesk,127.0.0.9\r\nBack,127.0.0.3\r\nno comma here\r\n");
    Merge();
    EXPECT_EQ(Entry("127.0.0.2").name, "lobby"); // other letter case: the file's name, no rewrite
    EXPECT_EQ(Entry("127.0.0.2").status, DeviceRecord::Connected);
    EXPECT_EQ(Entry("127.0.0.9").name, "Desk"); // switched off
    EXPECT_EQ(Entry("127.0.0.9").status, DeviceRecord::Unreachable);
    EXPECT_EQ(Entry("127.0.0.9").type, "0x01");
    EXPECT_EQ(Entry("127.0.0.3").status, -1); // type 0x04 with its switch off
    EXPECT_EQ(ListBytes(), "lobby,127.0.0.2\r\nDesk,127.0.0.9\r\nBack,127.0.0.3\r\nno comma here\r\n");

    ASSERT_TRUE(KivRegistry::WriteDword(KivHive::ClassesRoot, kSettingsKey, "DiscoverMirkModel", 1));
    // Empties the map so that the displays are asked again and not taken as known.
    m_state.m_deviceMap.clear();
    Merge();
    EXPECT_EQ(Entry("127.0.0.3").name, "Stage");
    EXPECT_EQ(Entry("127.0.0.3").type, "0x04");
    // The changed name "Stage" causes a rewrite, and with it go the \r characters and the line
    // without a comma, which the first merge had left alone.
    EXPECT_EQ(ListBytes(), "lobby,127.0.0.2\nDesk,127.0.0.9\nStage,127.0.0.3\n");
}

TEST_F(DeviceListTest, TwoDisplaysRenamedToOneNameKeepBothLines)
{
    Name(m_first, "Same");
    Name(m_second, "Same");
    WriteList("A,127.0.0.2\nB,127.0.0.3\n");
    Merge();
    // A renamed line is matched by name and address together. By name alone, the second rename
    // would also remove the line of the first display.
    EXPECT_EQ(ListBytes(), "Same,127.0.0.2\nSame,127.0.0.3\n");
}

TEST_F(DeviceListTest, AppendWritesOneLineEachTimeWithoutLineBreaksInTheName)
{
    m_list.AppendDeviceToFile("Hall", "127.0.0.2");
    m_list.AppendDeviceToFile("Hall", "127.0.0.2");
    m_list.AppendDeviceToFile("Evil\r\nInjected,1.2.3.4\0", "127.0.0.3");
    m_list.AppendDeviceToFile("Hall, east wing", "127.0.0.4");
    // Appending does not look for duplicates. Line breaks are taken out of the name, so one call
    // cannot produce two lines, while commas stay.
    EXPECT_EQ(ListBytes(), "Hall,127.0.0.2\nHall,127.0.0.2\nEvilInjected,1.2.3.4,127.0.0.3\nHall, east wing,127.0.0.4\n");
    const std::vector<CKivDeviceList::Line> lines = m_list.ReadLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].ip, "127.0.0.3");
    EXPECT_EQ(lines[3].name, "Hall, east wing");
    EXPECT_EQ(lines[3].ip, "127.0.0.4");
}

TEST_F(DeviceListTest, RemoveDropsEveryMatchIgnoringCaseAndEveryLineWithoutComma)
{
    // Mixed line ends and a last line without one. A line goes only if both name and address
    // match, so Hall at another address and Stage at the same address remain.
    WriteList("Hall,127.0.0.2\r\nHALL,127.0.0.2\nbroken\nHall,127.0.0.3\nStage,127.0.0.2");
    m_list.RemoveDeviceFromFile("hall", "127.0.0.2");
    EXPECT_EQ(ListBytes(), "Hall,127.0.0.3\nStage,127.0.0.2\n");
    EXPECT_FALSE(QFile::exists(QDir(KivTestEnv::Home()).filePath("DeviceListTemp.txt")));
}

TEST_F(DeviceListTest, MapKeepsOneEntryPerAddress)
{
    AddDeviceToMap(m_state, "Hall", "127.0.0.2", DeviceRecord::Connected, "0x01");
    // The address is the key, and the first entry wins: neither the name nor the status is
    // replaced.
    AddDeviceToMap(m_state, "Other", "127.0.0.2", DeviceRecord::Unreachable, "0x01");
    EXPECT_EQ(Entry("127.0.0.2").name, "Hall");
    // Unlike removal from the file, which ignores case, removal from the map leaves "Hall" in
    // place when asked for "hall".
    RemoveDeviceFromMap(m_state, "hall", "127.0.0.2"); // exact names only
    EXPECT_EQ(Entry("127.0.0.2").name, "Hall");
    RemoveDeviceFromMap(m_state, "Hall", "127.0.0.2");
    EXPECT_EQ(Entry("127.0.0.2").status, -1);
}
