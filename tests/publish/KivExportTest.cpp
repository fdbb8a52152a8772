// The publish window and its add-display dialog, driven by control id with
// test displays on 127.0.0.2 and 127.0.0.3 and given USB sticks.
#include <gtest/gtest.h>

#include <thread>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivMainFrame.h"
#include "core/KivSchedulePublish.h"
#include "core/KivScheduleStep.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"
#include "publish/KivExport.h"
#include "KivDriveTree.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "KivTestProgram.h"
#include "KivWaitFor.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "publish/KivProgressBarDlg.h"

namespace {

// Stands in for the main frame and records what the publish window asks of it. It also passes the
// title button state on to the page, so a test can see the page disabled while a dialog or a
// worker is running.
struct FakeFrame : CKivMainFrame {
    void GoHome() override { ++homes; }
    void BackToContentStep() override {}
    void EnableTitleButtons(bool enable) override
    {
        titleButtons.push_back(enable);
        // The pointer stays null until SetUp has built the window, so a call made during
        // construction is recorded without touching a page.
        if (window)
            window->setEnabled(enable);
    }
    void ShowHelp() override {}
    void OnClose() override {}
    int homes = 0;
    std::vector<bool> titleButtons;
    QWidget* window = nullptr;
};

// Plays both schedule roles the window talks to: the step it returns to on Back and the source of
// the program to publish. The fields record the calls or feed the answers, and tests set them
// directly.
struct FakeSchedule : QWidget, CKivScheduleStep, CKivSchedulePublish {
    void AddContentToFirstBlock(const QString&) override {}
    void SaveScrollArrowState(int mode) override { arrows = mode; }
    void SetMediaFolder(const QString&) override {}
    void ResetMediaFolder(int) override {}
    int GetEntryMode() const override { return entryMode; }
    void SetEntryMode(int mode) override { entryMode = mode; }
    void SetBackVisible(bool visible) override { back = visible; }
    // Without a factory this returns null. ScheduleOfOneClip installs one for the tests that
    // really send files.
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override { return makeProgram ? makeProgram() : nullptr; }
    bool ExportToUSB(const QString&, int) override { return false; }
    void ResetAll() override { ++resets; }
    std::function<std::unique_ptr<CKivScheduleProgram>()> makeProgram;
    // Starts at -1, which no test expects, so a later 1 proves that SaveScrollArrowState was
    // called.
    int arrows = -1;
    int entryMode = 0;
    bool back = false;
    int resets = 0;
};

// Holds a visible publish window wired to two test displays, a fake USB tree and a message box
// hook. Tests act through window messages or clicks, then read the grids, the recorded messages
// and the fakes.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        state.m_pScheduleWnd = &schedule;
        // The hook reads answer when a box appears, not when it is installed, so a test can change
        // its reply between two steps.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            messages << box.m_strMessage;
            return answer;
        });
        // The first display is started with port 0 and its real ports are read back. The second
        // takes the same ports on another loopback address, because the client has one port pair
        // for whatever display it contacts.
        ASSERT_TRUE(m_first.Start(0, 0, "127.0.0.2"));
        ASSERT_TRUE(m_second.Start(m_first.DataPort(), m_first.ControlPort(), "127.0.0.3"));
        window = std::make_unique<CKivExport>(nullptr, frame, state);
        frame.window = window.get();
        // Construction starts a first refresh on a worker. It has to end before discovery, ports
        // and drives are replaced below, or it could run on with half of the old settings.
        window->JoinWorkers();
        window->Discovery().SetInterfaces({});
        window->AgentClient().SetPorts(m_first.DataPort(), m_first.ControlPort());
        window->AgentClient().SetReceiveTimeout(2000);
        window->SetDrives(m_drives.Drives());
        // The height of 701 matters to the layout test, which later resizes to 702 to force a real
        // size event.
        window->resize(1024, 701);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while messages, answer and the hook still exist; as later
        // members, messages and answer would otherwise be destroyed before it. The hook holds this
        // fixture, so it is cleared before the fixture ends.
        window.reset();
        CKivMessageBox::SetTestHook({});
    }

    template <typename T = QWidget>
    T* Control(int id) const
    {
        // Gives null both for an unknown id and for a control of another type. Enabled
        // dereferences the result directly, so it must be given an id that the window has.
        return dynamic_cast<T*>(KivFindControl(window.get(), id));
    }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    // Puts a display into the shared map as if it had been found. The lock is needed because
    // workers use the same map. The grid does not change until it is refreshed, and a second call
    // for an address replaces its record.
    void Announced(const QString& ip, const QString& name)
    {
        std::lock_guard lock(state.m_deviceMapLock);
        state.m_deviceMap[ip] = {name, ip, "0x01", DeviceRecord::Connected};
    }
    QStringList Column(CCustomGridControl& grid, int column) const
    {
        QStringList texts;
        for (int row = 0; row < grid.GetItemCount(); ++row)
            texts << grid.GetItemText(row, column);
        return texts;
    }
    // A missing file and an empty one both give empty bytes.
    QByteArray ListBytes() const
    {
        QFile file(GetDocumentsTempFolder() + QStringLiteral("/DeviceList.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Type(const QString& address)
    {
        // Fields are cleared first and at most four parts are written, so parts left out stay
        // empty: "1" gives 1 in the first field and reads back as "1...".
        CKivIPAddressCtrl& control = window->AddDeviceDlg().AddressControl();
        control.ClearAddress();
        const QStringList parts = address.split('.');
        for (int i = 0; i < parts.size() && i < 4; ++i)
            control.GetField(i)->setText(parts[i]);
    }

    // Declared before the install object, which takes it by reference, so that it is built earlier
    // and destroyed later. The XML store and its templates install below follow the same order.
    CKivAppState state;
    CKivAppStateInstall install{state};
    FakeFrame frame;
    FakeSchedule schedule;
    // Ticks the rows of these addresses and presses Publish; a finished
    // dialog's OK is clicked. The boxes answer with answer.
    void Publish(const QStringList& ips)
    {
        // Refilling drops old ticks, so the clicks below start from unticked rows. A click
        // toggles, and a tick left over would be taken away instead of set.
        window->RefreshDeviceGrid();
        CCustomGridControl& grid = window->DeviceGrid();
        for (int row = 0; row < grid.GetItemCount(); ++row) {
            // Rows are matched by the address kept as UTF-8 item data, since the row number
            // depends on how the addresses sort.
            if (ips.contains(QString::fromUtf8(*grid.GetItemData(row))))
                grid.ClickItem(row);
        }
        CKivProgressBarDlg& dialog = window->PublishProgressDialog();
        QTimer ok;
        // The finished dialog waits for OK, so a timer polls for it from whatever event loop is
        // running and clicks it. It is started before Publish is sent, because nothing after that
        // call could click while the dialog is still waiting.
        QObject::connect(&ok, &QTimer::timeout, [&] {
            if (dialog.isVisible() && dialog.IsFinishedShown())
                ClickButton(dialog.GetOkButton());
        });
        ok.start(10);
        SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_PUBLISH, 0));
        // A box may still come after the dialog has closed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->IsPublishing(); }, 20000));
        // Joining comes before RunPosted: once the worker has ended, its last posted messages are
        // queued, and running them brings the rows and buttons to their final state.
        window->JoinWorkers();
        RunPosted();
    }
    // The dialog's buttons are areas inside it, not widgets, so the mouse events go to the dialog
    // at the centre of the button's rectangle.
    void ClickButton(CKivVirtualWindow* button)
    {
        CKivProgressBarDlg& dialog = window->PublishProgressDialog();
        const QPoint centre = button->GetRect().ToQRect().center();
        QTest::mouseMove(&dialog, centre);
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, centre);
    }
    // A schedule of one block that plays a clip of size bytes.
    void ScheduleOfOneClip(int size)
    {
        // A failed ASSERT leaves this helper but not the test that called it; that test would then
        // go on with no program factory set.
        ASSERT_EQ(m_store.LoadTemplates("<ROOT/>", LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512))), S_OK);
        const QString clip = QDir::homePath() + QStringLiteral("/clip.mp4");
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'c'));
        file.close();
        // The path is captured by value because the factory runs long after this helper has
        // returned. Each call builds a new program, so one test can publish several times.
        schedule.makeProgram = [clip] { return MakeTestProgram({{clip}}); };
    }
    // Reads the status column of the row for this address. An address that is not listed gives a
    // null string, which matches none of the expected states.
    QString Status(const QString& ip) const
    {
        CCustomGridControl& grid = window->DeviceGrid();
        for (int row = 0; row < grid.GetItemCount(); ++row) {
            if (QString::fromUtf8(*grid.GetItemData(row)) == ip)
                return grid.GetItemText(row, 2);
        }
        return {};
    }

    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_templates{m_store.m_templates};
    CKivTestDisplay m_first{QDir::tempPath() + QStringLiteral("/first")};
    CKivTestDisplay m_second{QDir::tempPath() + QStringLiteral("/second")};
    KivDriveTree m_drives;
    std::unique_ptr<CKivExport> window;
    QStringList messages;
    int answer = IDOK;
};

} // namespace

TEST_F(ExportTest, ButtonsFollowTheTicksOfEachList)
{
    Announced("10.0.0.2", "Two");
    Announced("10.0.0.10", "Ten");
    CCustomGridControl& grid = window->DeviceGrid();
    EXPECT_EQ(window->RefreshDeviceGrid(), 2);
    EXPECT_EQ(Column(grid, 1), (QStringList{"Ten", "Two"})); // by address text
    EXPECT_EQ(Column(grid, 2), (QStringList{"Connected", "Connected"}));
    // Each step toggles a row, so the ticked rows go {0}, {0, 1}, {1} and {}. The buttons stay on
    // as long as one tick is left and go off only after the last step.
    const std::pair<int, bool> steps[] = {{0, true}, {1, true}, {0, true}, {1, false}};
    for (const auto& [row, enabled] : steps) {
        grid.ClickItem(row);
        for (const int id : {CKivExport::IDC_PUBLISH, CKivExport::IDC_DELETE, CKivExport::IDC_SOFTWARE_UPDATE})
            EXPECT_EQ(Enabled(id), enabled) << id;
    }
    EXPECT_TRUE(Enabled(CKivExport::IDC_ADD_MANUALLY));

    // The USB tab: the stick and the USB disk, the first one ticked.
    window->Tabs().ModifyTabSelect(1, 0);
    window->Tabs().SetSelectedIndex(1);
    RunPosted();
    EXPECT_EQ(window->GetSelectedTab(), 1);
    EXPECT_TRUE(window->UsbGrid().isVisible());
    EXPECT_FALSE(grid.isVisible());
    EXPECT_FALSE(Control(CKivExport::IDC_ADD_MANUALLY)->isVisible());
    ASSERT_EQ(window->UsbGrid().GetItemCount(), 2);
    EXPECT_EQ(Column(window->UsbGrid(), 1), (QStringList{"MY STICK", "backup"}));
    // A USB row keeps the path of the drive as its item data, where a display row keeps its
    // address.
    EXPECT_EQ(*window->UsbGrid().GetItemData(1), m_drives.Path("media/backup").toUtf8());
    EXPECT_TRUE(window->UsbGrid().GetCheck(0));
    EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH));

    // The export's results reach the USB row.
    SendMessage(window.get(), WM_KIV_OPERATION_RESULT, 4, 0);
    // Code 4 marks the row completed and the window as published, which is also what lets Home
    // leave without asking.
    EXPECT_EQ(window->UsbGrid().GetItemText(0, 2), "Completed");
    EXPECT_TRUE(window->IsPublished());
    SendMessage(window.get(), WM_KIV_OPERATION_RESULT, 6, 0); // a load code: ignored
    EXPECT_TRUE(window->IsPublished());
    // A failure after a success takes the published state back, so it follows the latest export
    // result.
    SendMessage(window.get(), WM_KIV_OPERATION_RESULT, 9, 0);
    EXPECT_EQ(window->UsbGrid().GetItemText(0, 2), "Failed");
    EXPECT_FALSE(window->IsPublished());
}

TEST_F(ExportTest, NoStickListedTellsTheUser)
{
    // Paths that do not exist leave no drive to find. Messages are not cleared before the check,
    // so the single entry also shows that switching to the tab raised no box; pressing Refresh
    // did.
    window->SetDrives(CKivDrives("/nonexistent", "/nonexistent", "/nonexistent"));
    window->Tabs().ModifyTabSelect(1, 0);
    window->Tabs().SetSelectedIndex(1);
    RunPosted();
    EXPECT_EQ(window->UsbGrid().GetItemCount(), 0);
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_REFRESH, 0));
    EXPECT_EQ(messages, (QStringList{GetLangString(4197)}));
}

TEST_F(ExportTest, LowerButtonsWidenForALongSoftwareUpdateText)
{
    // The text width depends on the fonts of the machine, so the test measures it as the layout
    // would and picks the expected geometry. The wide Software Update button grows by 15 pixels on
    // both sides: from 527 to 725 it becomes 512 to 740.
    const int width = QFontMetrics(window->font()).horizontalAdvance(GetLangString(4307));
    const bool wide = width >= CKivExport::kWideButtonText;
    EXPECT_EQ(Control(CKivExport::IDC_SOFTWARE_UPDATE)->geometry(),
              wide ? QRect(512, 551, 228, 39) : QRect(527, 551, 198, 39));
    EXPECT_EQ(Control(CKivExport::IDC_DELETE)->geometry(), wide ? QRect(739, 551, 218, 39) : QRect(749, 551, 188, 39));
    QFont big = window->font();
    // At 40 pixels the text passes the threshold on whatever font is installed, so from here on
    // just the wide layout is expected.
    big.setPixelSize(40);
    window->setFont(big);
    window->resize(1024, 702); // a size event lays the buttons out again
    EXPECT_EQ(Control(CKivExport::IDC_SOFTWARE_UPDATE)->geometry(), QRect(512, 551, 228, 39));
    EXPECT_EQ(Control(CKivExport::IDC_DELETE)->geometry(), QRect(739, 551, 218, 39));
    EXPECT_EQ(Control(CKivExport::IDC_PUBLISH)->geometry(), QRect(860, 650, 138, 39));
    EXPECT_EQ(Control(CKivExport::IDC_REFRESH)->geometry(), QRect(785, 226, 30, 30));
}

TEST_F(ExportTest, RefreshDisablesUntilTheDeviceListIsRead)
{
    QFile list(GetDocumentsTempFolder() + QStringLiteral("/DeviceList.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Lobby,127.0.0.2\r\nDesk,127.0.0.9\r\n");
    list.close();
    m_first.Change([](CKivTestDisplay::Behaviour& b) { b.name = "Lobby"; });
    std::vector<bool> whileBusy;
    // The zero timer fires inside the event loop that the refresh runs during SendMessage. If the
    // refresh returned without running a loop, whileBusy would still be empty and the comparison
    // would fail.
    QTimer::singleShot(0, [&] {
        whileBusy = {Enabled(CKivExport::IDC_PUBLISH), Enabled(CKivExport::IDC_REFRESH),
                     Enabled(CKivExport::IDC_SOFTWARE_UPDATE), window->Busy().isVisible()};
    });
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_REFRESH, 0));
    EXPECT_EQ(whileBusy, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(window->Busy().GetMessage(), GetLangString(4261));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(CKivExport::IDC_REFRESH); }, 10000));
    EXPECT_EQ(Column(window->DeviceGrid(), 1), (QStringList{"Lobby", "Desk"}));
    EXPECT_EQ(Column(window->DeviceGrid(), 2), (QStringList{"Connected", GetLangString(4170)}));
    EXPECT_TRUE(messages.isEmpty());

    QFile::remove(list.fileName());
    // With the file gone, Refresh empties the grid and shows its box before SendMessage returns,
    // so this check needs no wait.
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_REFRESH, 0));
    EXPECT_EQ(window->DeviceGrid().GetItemCount(), 0);
    EXPECT_EQ(messages, (QStringList{GetLangString(4186)}));
}

TEST_F(ExportTest, HomeAsksUnlessPublishedBackReturnsToTheSchedule)
{
    answer = IDCANCEL;
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_HOME, 0));
    EXPECT_EQ(messages, (QStringList{GetLangString(4218)}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(frame.homes, 0);

    // The result message is reported on a USB row, so one is added by hand; code 4 then makes the
    // window count as published.
    window->AddDeviceRow(CKivExport::LIST_USB, "Stick", "/media/stick", CKivExport::StatusConnected);
    SendMessage(window.get(), WM_KIV_OPERATION_RESULT, 4, 0);
    messages.clear();
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_HOME, 0));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(frame.homes, 1);
    EXPECT_EQ(schedule.resets, 1);
    EXPECT_FALSE(window->isVisible());

    // Home has hidden the window, so it is shown again; otherwise the check that Back hides it
    // would pass without Back doing anything.
    window->show();
    schedule.entryMode = 1;
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_BACK, 0));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(schedule.arrows, 1);
    EXPECT_TRUE(schedule.back);
}

TEST(HostAddressTest, ValidAndZeroAddresses)
{
    const struct {
        const char* text;
        bool valid, zero;
    } cases[] = {
        {"192.168.1.10", true, false}, {"223.255.255.254", true, false}, {"10..0.0.1", true, false},
        {"127.0.0.1", false, false},   {"0.1.2.3", false, false},        {"224.0.0.1", false, false},
        {"192.168.1.0", false, false}, {"192.168.1.256", false, false},  {"192.168.1", false, false},
        {"1.2.3.4.5", false, false},   {"1.2.x.4", false, false},        {"", false, true},
        {"...", false, true},          {"0.0.0.0", false, true},         {"0.0.0", false, false},
        {"1.2.3.0004", true, false},   {"127.0.0.2", true, false},       {"127.000.0.01", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidHostAddress(c.text), c.valid) << c.text;
        EXPECT_EQ(IsZeroAddress(c.text), c.zero) << c.text;
    }
}

// Add is enabled by a looser rule than the one that accepts an address: "1" is not zero and turns
// the button on, but the full check runs only when Add is carried out.
TEST_F(ExportTest, AddDialogEnablesAddChecksTheAddressAndCancels)
{
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_ADD_MANUALLY, 0));
    CKivAddDeviceDlg& dialog = window->AddDeviceDlg();
    auto* add = dynamic_cast<QWidget*>(KivFindControl(&dialog, CKivAddDeviceDlg::IDC_ADD));
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(window->IsAddDeviceDialogVisible());
    EXPECT_EQ(frame.titleButtons, std::vector<bool>{false});
    EXPECT_FALSE(window->isEnabled());
    // The dialog stands alone, so it takes input while the publish window is off.
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_FALSE(add->isEnabled());
    Type("0.0.0.0");
    EXPECT_FALSE(add->isEnabled());
    Type("1");
    EXPECT_TRUE(add->isEnabled());

    // Return in an address field acts as Add. The refused address keeps the dialog open with its
    // text, so the user can correct it.
    QTest::keyClick(dialog.AddressControl().GetField(0), Qt::Key_Return);
    EXPECT_EQ(messages, (QStringList{GetLangString(4173)}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.AddressText(), "1...");

    // Both keys must cancel from an inner field, not just from the dialog itself. In the first
    // pass the dialog is still open from above, so the request to add arrives while it is already
    // showing.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_F4)}) {
        window->show();
        SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_ADD_MANUALLY, 0));
        Type("10.1.1.1");
        QTest::keyClick(dialog.AddressControl().GetField(2), Qt::Key(key));
        EXPECT_FALSE(dialog.isVisible()) << key;
        // Cancelling clears the fields, so the next opening does not start with the abandoned
        // address.
        EXPECT_TRUE(dialog.AddressText().isEmpty()) << key;
        EXPECT_TRUE(window->isEnabled()) << key;
        EXPECT_TRUE(frame.titleButtons.back()) << key;
    }
}

// The cases run in order and share one list file, so list holds the whole file after each case. A
// display that does not answer or has an unsupported type leaves the file as it was.
TEST_F(ExportTest, AddedAddressIsAskedAndListed)
{
    m_first.Change([](CKivTestDisplay::Behaviour& b) { b.name = "Lobby"; });
    m_second.Change([](CKivTestDisplay::Behaviour& b) { b.type = "0x09"; });
    CKivAddDeviceDlg& dialog = window->AddDeviceDlg();
    const struct {
        const char* address;
        QStringList messages;
        QByteArray list;
    } cases[] = {
        {"127.0.0.2", {}, "Lobby,127.0.0.2\n"},
        {"127.0.0.9", {GetLangString(4175)}, "Lobby,127.0.0.2\n"},
        {"127.0.0.3", {"Added device Type (0x09) is not supported by application."}, "Lobby,127.0.0.2\n"},
        {"127.0.0.2", {}, "Lobby,127.0.0.2\nLobby,127.0.0.2\n"},
    };
    for (const auto& c : cases) {
        messages.clear();
        SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_ADD_MANUALLY, 0));
        Type(c.address);
        dialog.OnAdd(); // returns once the worker has closed the spinner
        window->JoinWorkers();
        RunPosted();
        EXPECT_EQ(messages, c.messages) << c.address;
        EXPECT_EQ(ListBytes(), c.list) << c.address;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(window->isEnabled()) << c.address;
    }
    EXPECT_EQ(Column(window->DeviceGrid(), 1), (QStringList{"Lobby"}));
}

TEST_F(ExportTest, DeleteRemovesTheTickedDisplaysFromMapAndFile)
{
    QFile list(GetDocumentsTempFolder() + QStringLiteral("/DeviceList.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("Hall,10.0.0.1\nhall,10.0.0.1\nStage,10.0.0.2\n");
    list.close();
    Announced("10.0.0.1", "Hall");
    Announced("10.0.0.2", "Stage");
    window->RefreshDeviceGrid();
    // Sent as a message, the command arrives even though the button is disabled with nothing
    // ticked, which reaches the handler's own check.
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_DELETE, 0));
    EXPECT_EQ(messages, (QStringList{GetLangString(4183)}));

    messages.clear();
    window->DeviceGrid().ClickItem(0);
    answer = IDCANCEL;
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_DELETE, 0));
    EXPECT_EQ(window->DeviceGrid().GetItemCount(), 2);
    answer = IDOK;
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_DELETE, 0));
    // One question comes from the cancelled attempt and one from the confirmed attempt.
    EXPECT_EQ(messages, (QStringList{GetLangString(4180), GetLangString(4180)}));
    EXPECT_EQ(Column(window->DeviceGrid(), 1), (QStringList{"Stage"}));
    EXPECT_EQ(ListBytes(), "Stage,10.0.0.2\n");
    EXPECT_EQ(state.m_deviceMap.count("10.0.0.1"), 0u);
    EXPECT_FALSE(Enabled(CKivExport::IDC_DELETE));

    window->DeviceGrid().m_header.ToggleCheckAll();
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_DELETE, 0));
    EXPECT_EQ(window->DeviceGrid().GetItemCount(), 0);
    // The tick in the header has to go with the rows, or an empty list would still show everything
    // as ticked.
    EXPECT_EQ(window->DeviceGrid().m_header.GetItem(0).image, 0);
}

TEST_F(ExportTest, ShowingThePageFillsTheListFromWhatWasFoundMeanwhile)
{
    // Announcing changes the map alone. The posted refresh message is what copies it into the
    // grid, once the event loop handles it.
    EXPECT_EQ(window->DeviceGrid().GetItemCount(), 0);
    Announced("10.0.0.7", "Foyer");
    PostMessage(window.get(), WM_KIV_EXPORT_REFRESH);
    RunPosted();
    EXPECT_EQ(Column(window->DeviceGrid(), 1), (QStringList{"Foyer"}));
}

TEST_F(ExportTest, FindRemovableDriveGivesTheFirstStickUnderTheSpinner)
{
    QString root;
    // The search blocks its caller until the spinner is closed, so it runs on a thread while this
    // one keeps the event loop going. The join below makes it safe to read root without a lock.
    std::thread worker([&] { root = window->FindRemovableDrive(); });
    // The spinner runs its loop; the caller closes it once it shows.
    QString message;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The saved message doubles as a flag: once it is set, the timer sends no second close.
        if (window->Busy().isVisible() && message.isEmpty()) {
            message = window->Busy().GetMessage();
            SendMessage(&window->Busy(), WM_CLOSE, 1);
        }
    });
    closer.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty() && !window->Busy().isVisible(); }, 5000));
    worker.join();
    EXPECT_EQ(message, GetLangString(4121));
    EXPECT_EQ(root, m_drives.Path("media/MY STICK")); // the USB hard disk is not removable
}

TEST_F(ExportTest, ProgressDialogPreparedForEachModeAndButtonsSetByWorkers)
{
    CKivProgressBar& progress = window->AgentClient().m_publishProgress;
    // A cancel left from an earlier run is set on purpose; if preparing did not reset it, the next
    // run would start out cancelled.
    progress.m_cancelled = 1;
    window->PrepareProgressDialog(1, "Lobby");
    EXPECT_TRUE(progress.m_versionCheck);
    EXPECT_EQ(progress.m_cancelled, 0);
    EXPECT_EQ(progress.GetTexts().status, GetLangString(4289));
    EXPECT_EQ(progress.GetTexts().totalCaption, GetLangString(4290) + ": Lobby");
    window->PrepareProgressDialog(0, {});
    EXPECT_FALSE(progress.m_versionCheck);
    EXPECT_EQ(progress.GetTexts().totalCaption, "Total (0/0)");
    EXPECT_EQ(progress.GetTexts().done, GetLangString(4207));

    // The two parameters carry the state of Publish and Software Update. Nothing is ticked here,
    // so Publish is enabled by the message and not by the ticks.
    PostMessage(window.get(), WM_KIV_ENABLE_BUTTONS, 1, 0);
    RunPosted();
    EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH));
    EXPECT_FALSE(Enabled(CKivExport::IDC_SOFTWARE_UPDATE));
}

// The first refresh waits for announcements when the window is made; a
// window closed meanwhile ends it at once instead of waiting it out.
TEST_F(ExportTest, ClosingDuringTheFirstRefreshEndsItsWorker)
{
    KivDelay::SetScale(1);
    auto second = std::make_unique<CKivExport>(nullptr, frame, state);
    // Proves that the worker is still busy; otherwise destroying the window would show nothing
    // about ending it.
    EXPECT_TRUE(second->IsRefreshing());
    second.reset();
    KivDelay::SetScale(0);
}

// The silent display sorts first, so its failure raises the question whether to go on while Lobby
// is still waiting.
TEST_F(ExportTest, FirstDisplaySilentYesGoesOnNoStops)
{
    ScheduleOfOneClip(200000);
    Announced("127.0.0.1", "Silent"); // nothing listens there
    Announced("127.0.0.2", "Lobby");
    CKivProgressBar& progress = window->AgentClient().m_publishProgress;
    QStringList captions;
    // The caption is sampled as Lobby receives bytes. It counts displays already dealt with,
    // failed ones included: "Total (1/2)" during Lobby's transfer and "Total (2/2)" after it.
    m_first.Change([&](auto& b) { b.byteObserver = [&](std::int64_t) { captions << progress.GetTexts().totalCaption; }; });

    Publish({"127.0.0.1", "127.0.0.2"});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], GetLangString(4381));
    EXPECT_EQ(messages[1], GetLangString(4209) + " (Silent)\n" + GetLangString(4211));
    EXPECT_EQ(captions.first(), "Total (1/2)");
    EXPECT_EQ(progress.GetTexts().totalCaption, "Total (2/2)");
    EXPECT_EQ(Status("127.0.0.1"), "Failed");
    EXPECT_EQ(Status("127.0.0.2"), "Completed");
    EXPECT_TRUE(window->IsPublished());
    EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH));
    EXPECT_TRUE(Enabled(CKivExport::IDC_SOFTWARE_UPDATE));
    const size_t received = m_first.Files().size();
    EXPECT_EQ(received, 2u);

    // No: the run stops, the buttons come back, the second row is left as it is.
    messages.clear();
    // The first box confirms the publish and gets OK; the second, about the failed display, gets
    // the refusal that ends the run.
    CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
        messages << box.m_strMessage;
        return messages.size() == 1 ? IDOK : IDCANCEL;
    });
    Publish({"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(Status("127.0.0.1"), "Failed");
    // Publish refills the grid first, so the "Completed" of the previous run is replaced by
    // "Connected". The row then stays that way because nothing was sent to it.
    EXPECT_EQ(Status("127.0.0.2"), "Connected");
    EXPECT_EQ(m_first.Files().size(), received);
    EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH));
    EXPECT_TRUE(Enabled(CKivExport::IDC_SOFTWARE_UPDATE));
}

TEST_F(ExportTest, CancelWhileTheSecondOfThreeReceives)
{
    ScheduleOfOneClip(2000000);
    CKivTestDisplay third(QDir::tempPath() + QStringLiteral("/third"));
    ASSERT_TRUE(third.Start(m_first.DataPort(), m_first.ControlPort(), "127.0.0.4"));
    Announced("127.0.0.2", "One");
    Announced("127.0.0.3", "Two");
    Announced("127.0.0.4", "Three");
    std::atomic<bool> pressed{false};
    m_second.Change([&](auto& b) {
        // Slow replies keep the second transfer going long enough for the queued click to arrive
        // before it ends.
        b.replyDelayMs = 100;
        b.byteObserver = [&](std::int64_t) {
            // The observer fires for many pieces of data, and the exchange lets just the first
            // through. The click is queued to the window's thread, where widgets must be used.
            if (!pressed.exchange(true))
                QMetaObject::invokeMethod(window.get(), [this] {
                    ClickButton(window->PublishProgressDialog().GetCancelButton());
                }, Qt::QueuedConnection);
        };
    });
    Publish({"127.0.0.2", "127.0.0.3", "127.0.0.4"});
    EXPECT_EQ(messages, QStringList{GetLangString(4381)}); // no box for a cancel
    EXPECT_EQ(Status("127.0.0.2"), "Completed");
    EXPECT_EQ(Status("127.0.0.3"), "Failed");
    EXPECT_EQ(Status("127.0.0.4"), "Connected");
    EXPECT_TRUE(third.Files().empty());
    bool cancelSeen = false;
    // Failing the row locally is not enough: the display must also have been told, by a cancel
    // command with body "1" on its control connection.
    for (const auto& frame : m_second.Frames())
        cancelSeen |= frame.control && frame.command == AGENT_CMD_CANCEL && frame.body == "1";
    EXPECT_TRUE(cancelSeen);
    // The buttons may come back slightly after the run is over, so the check keeps handling posted
    // messages until they do.
    EXPECT_TRUE(WaitFor([&] { RunPosted(); return Enabled(CKivExport::IDC_PUBLISH); }));
    EXPECT_TRUE(Enabled(CKivExport::IDC_SOFTWARE_UPDATE));
}

// A display that fails midway fails its row, and the run ends (a socket
// error) or asks to go on (no space) by its code; never "Completed", never
// a hang, and the client serves the next display.
TEST_F(ExportTest, FaultyDisplaysFailTheirRowOnly)
{
    ScheduleOfOneClip(3000000);
    window->AgentClient().SetReceiveTimeout(500);
    Announced("127.0.0.2", "Faulty");
    Announced("127.0.0.3", "Good");
    const struct {
        const char* name;
        std::function<void(CKivTestDisplay::Behaviour&)> fault;
        // The state expected for the good display after the first run: "Connected" when the fault
        // ends the run, "Completed" when the OK answer lets it go on.
        const char* second;
    } cases[] = {
        {"resets after half a file", [](auto& b) { b.dropAfterBytes = 1500000; }, "Connected"},
        {"stops reading", [](auto& b) { b.stopReadingFiles = true; }, "Connected"},
        {"refuses the count", [](auto& b) { b.countKind = 'N'; b.countBody.clear(); }, "Completed"},
    };
    for (const auto& c : cases) {
        // Resetting to default behaviour first keeps the fault of one case from carrying into the
        // next.
        m_first.Change([](auto& b) { b = CKivTestDisplay::Behaviour(); });
        m_first.Change(c.fault);
        messages.clear();
        Publish({"127.0.0.2", "127.0.0.3"});
        EXPECT_EQ(Status("127.0.0.2"), "Failed") << c.name;
        EXPECT_EQ(Status("127.0.0.3"), c.second) << c.name << qPrintable(messages.join("|"));
        // The two boxes are the confirmation before the run and the one about the failed display.
        EXPECT_EQ(messages.size(), 2) << c.name << " " << qPrintable(messages.join('|'));
        EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH)) << c.name;
        Publish({"127.0.0.3"}); // the faulty row's tick goes with the grid's refill
        EXPECT_EQ(Status("127.0.0.3"), "Completed") << c.name;
    }
}

// Software Update asks for exactly one display; with one, a display that
// does not answer ends the check with its box over the frame, not over the
// disabled page, and the buttons come back.
TEST_F(ExportTest, SoftwareUpdateTakesOneDisplay)
{
    Announced("127.0.0.1", "Silent");
    Announced("127.0.0.2", "Lobby");
    window->RefreshDeviceGrid();
    std::vector<QWidget*> parents;
    std::vector<bool> pageEnabled;
    CKivMessageBox::SetTestHook([&](const CKivMessageBox& box) {
        messages << box.m_strMessage;
        parents.push_back(box.GetParent());
        // Sampled while the box is showing, because the page is enabled again by the time the test
        // could look.
        pageEnabled.push_back(window->isEnabled());
        return IDOK;
    });
    for (const int ticks : {0, 2}) {
        messages.clear();
        for (int row = 0; row < ticks; ++row)
            window->DeviceGrid().ClickItem(row);
        SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_SOFTWARE_UPDATE, 0));
        EXPECT_EQ(messages, QStringList{GetLangString(4297)}) << ticks;
        // Clears the two ticks of the last pass; without this the click on row 0 below would
        // untick it and leave Lobby as the one chosen.
        window->RefreshDeviceGrid();
    }

    window->DeviceGrid().ClickItem(0); // the silent one
    messages.clear();
    parents.clear();
    pageEnabled.clear();
    SendMessage(window.get(), WM_COMMAND, MAKEWPARAM(CKivExport::IDC_SOFTWARE_UPDATE, 0));
    window->JoinWorkers();
    RunPosted();
    EXPECT_EQ(messages, QStringList{GetLangString(4186)});
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_NE(parents[0], window.get());
    EXPECT_FALSE(pageEnabled[0]); // the title buttons were off meanwhile
    // One off and one on, both from the real check: the two requests refused for their number of
    // ticks did not touch the title buttons.
    EXPECT_EQ(frame.titleButtons, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Enabled(CKivExport::IDC_PUBLISH));
    EXPECT_TRUE(Enabled(CKivExport::IDC_SOFTWARE_UPDATE));
}
