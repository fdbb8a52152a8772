// The program from home to the displays: a content saved twice in the
// template step, scheduled into the first block with a picture and, from
// the media browser, the other saved content; the schedule
// saved, the publish step with two test displays on the standard ports of
// 127.0.0.2 and 127.0.0.3 found by their announcements, Publish, and what
// each display received; then the USB tab onto a stick folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include "KivDriveTree.h"
#include "KivStudioTest.h"
#include "KivTestDisplay.h"
#include "KivTestEnv.h"
#include "KivWaitFor.h"
#include "core/KivLanguage.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivFileItem.h"
#include "publish/KivAgentClient.h"
#include "publish/KivExport.h"
#include "publish/KivProgressBarDlg.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/schedule/KivDragContentWnd.h"
#include "screens/schedule/KivDragSource.h"
#include "screens/schedule/KivScheduleContentObjHolder.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivSchedulerContentObject.h"
#include "screens/schedule/KivSchedulerContentWnd.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. Two missing files
// therefore compare equal, which is why ExpectReceived first asserts that the original has bytes.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files below root, as paths relative to it.
QStringList FilesBelow(const QString& root)
{
    QStringList files;
    // The iterator gives no fixed order, so the list is sorted before it is returned. The paths
    // are relative to root, so a display's tree and the stick's tree can be matched by the same
    // patterns.
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The preview lies beside the content under the content's own name plus ".png". The name picks out
// the one file that may be compared loosely when the stick export has drawn it again.
const QString kPreview = QStringLiteral("Welcome.lfd.png");

// The same picture but for the small differences of text drawn again.
bool NearlyAlike(QImage one, QImage other)
{
    // Both pictures are brought to one pixel format, so a different storage format alone does not
    // count as a difference.
    one = one.convertToFormat(QImage::Format_RGB32);
    other = other.convertToFormat(QImage::Format_RGB32);
    // The null check matters: two pictures that failed to load both have size 0 by 0, and the
    // loops below would find nothing to object to and report them alike.
    if (one.isNull() || one.size() != other.size())
        return false;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            // The largest difference of the three colour channels decides. A red of 200 against
            // 216 still passes, 200 against 217 does not, and one such pixel is enough to fail the
            // picture.
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 16)
                return false;
        }
    }
    return true;
}

// Drives the real program against two test displays and a made-up drive tree. ScheduleAndPublish
// is the shared path from home to the finished publish; PublishToStick continues from the state it
// leaves, and the ExpectReceived and ExpectAlike helpers then read the received folders from disk.
class PublishFlowTest : public KivStudioTest {
protected:
    void SetUp() override
    {
        defaultAnswer = IDOK;
        m_hall.Change([](CKivTestDisplay::Behaviour& b) { b.name = "Hall"; });
        m_lobby.Change([](CKivTestDisplay::Behaviour& b) { b.name = "Lobby"; });
        // Both displays use the same two port numbers, which works because each binds its own
        // loopback address. They are listening before the program starts, so an early connection
        // would find them.
        ASSERT_TRUE(m_lobby.Start(AGENT_DATA_PORT, AGENT_CONTROL_PORT, "127.0.0.2"));
        ASSERT_TRUE(m_hall.Start(AGENT_DATA_PORT, AGENT_CONTROL_PORT, "127.0.0.3"));
        KivStudioTest::SetUp();
    }
    void TearDown() override
    {
        // The announcer comes first: when an assertion in DisplaysAnnounce returns early the
        // thread is still running, and destroying a joinable std::thread ends the whole process.
        // The displays stop last, after the program that talks to them is down.
        StopAnnouncing();
        KivStudioTest::TearDown();
        m_lobby.Stop();
        m_hall.Stop();
    }

    // The app state holds the step windows by a base pointer that stays null until the windows are
    // made. DisplaysAnnounce waits for the publish window, so it has to run before the other
    // helpers use this reference.
    CKivExport& Publish() { return *static_cast<CKivExport*>(app.m_state.m_pExportWnd); }
    CKivSchedule& Schedule() { return *static_cast<CKivSchedule*>(app.m_state.m_pScheduleWnd); }

    // Discovery listens on loopback from now on; both displays announce
    // themselves until the map knows them.
    void DisplaysAnnounce()
    {
        // The step windows come just after the frame shows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return app.m_state.m_pExportWnd != nullptr; }, 10000));
        // Workers already running are joined before the interfaces change, and those of the
        // refresh are joined before the announcements start. The steps thus do not overlap.
        Publish().JoinWorkers();
        Publish().Discovery().SetInterfaces({QStringLiteral("127.0.0.1")});
        Publish().RefreshDevices(false);
        Publish().JoinWorkers();
        // The announcements repeat every 20 ms because a single one sent while nobody listens yet
        // would be lost. The loop ends through the atomic flag, at the latest one pause after it
        // is set.
        m_announcer = std::thread([this] {
            while (!m_stopAnnouncing) {
                CKivTestDisplay::Announce("Lobby", "0x01", "1", DISCOVERY_PORT, "127.0.0.2");
                CKivTestDisplay::Announce("Hall", "0x01", "1", DISCOVERY_PORT, "127.0.0.3");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        // The map is shared with other threads, hence the lock around the count. Exactly two
        // entries are wanted, so repeated announcements of the same display must not add further
        // ones.
        ASSERT_TRUE(WaitFor([this] {
            std::lock_guard lock(app.m_state.m_deviceMapLock);
            return app.m_state.m_deviceMap.size() == 2;
        }));
        StopAnnouncing();
    }
    // May be called more than once: after the first join the thread is no longer joinable. The
    // flag is not cleared again, so an announcer started later in the same test would stop at
    // once.
    void StopAnnouncing()
    {
        m_stopAnnouncing = true;
        if (m_announcer.joinable())
            m_announcer.join();
    }
    // Finds the row by its item data, which holds the address as UTF-8, and returns the text of
    // column 2. An address without a row gives an empty string, so a comparison with "Completed"
    // fails instead of crashing.
    QString Status(const QString& ip)
    {
        CCustomGridControl& grid = Publish().DeviceGrid();
        for (int row = 0; row < grid.GetItemCount(); ++row) {
            if (QString::fromUtf8(*grid.GetItemData(row)) == ip)
                return grid.GetItemText(row, 2);
        }
        return {};
    }

    // The media browser opened on folder; the tile of path dragged onto the
    // playlist's contents.
    void DragFromBrowser(const QString& folder, const QString& path, CKivScheduleContentWndHolder& playlist)
    {
        // The expander gets its toggle command directly, without a mouse click, and RunPosted then
        // handles what the toggle posted before the browser is looked up.
        SendMessage(Schedule().GetExpander(), WM_COMMAND, CKivExpanderWnd::IDC_TOGGLE, 0);
        RunPosted();
        CKivTemplateWnd* browser = Schedule().GetBrowser();
        ASSERT_TRUE(browser && browser->isVisible());
        // The answer has to be in place before the click, since the folder dialog takes it while
        // the click is being handled.
        dialogAnswer = {folder};
        Click(Control(browser, CKivTemplateWnd::IDC_OPEN_FOLDER));
        CKivScheduleTemplateObject* tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                CKivScheduleTemplateWnd& strip = *browser->Strip();
                // Tiles are looked at only once the scan of the folder is done, and a slot without
                // a tile is skipped. Until then the loop body does not run, tile stays null and
                // the wait goes on.
                for (int i = 0; strip.IsScanDone() && i < strip.TileCount(); ++i) {
                    if (strip.Tile(i) && strip.Tile(i)->GetPath() == path)
                        tile = strip.Tile(i);
                }
                return tile != nullptr;
            },
            30000));
        // The drag is replayed as the two events a drop target gets, enter and then drop, without
        // a real drag, which would run its own event loop. The events keep just a pointer to data,
        // so it must live until both are sent.
        QMimeData data;
        data.setData(KIV_TILE_MIME_TYPE, KivTilePayload(tile->DragId()));
        QWidget* area = playlist.GetArea(CKivScheduleContentWndHolder::IDC_CONTENT_AREA);
        const QPoint at = area->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
        RunPosted();
    }

    // Home to the displays: a content saved from a template under two names,
    // the last one goes into the first block, a picture after it through the
    // block's add area, the other from the browser; Save, Next, both
    // displays ticked, Publish (a finished dialog's OK clicked).
    void ScheduleAndPublish()
    {
        DisplaysAnnounce();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        OpenFromGallery(QStringLiteral("general_01.lfd"));
        // Taken while the canvas still holds the content as opened from the gallery.
        // ExpectReceived needs this folder to find the original background and to check that its
        // path does not leak into the sent schedule.
        m_templateFolder = QFileInfo(Canvas().GetContent()->GetFilePath()).path();
        // The order decides the playlist: Welcome is saved last and is therefore the open content
        // that goes into the first block, while Second is left on disk for the browser to offer.
        SaveAs(m_second);
        SaveAs(m_path);
        ASSERT_FALSE(Canvas().m_bModified);

        Click(Control(&Step(), CKivTemplate::IDC_SCHEDULE));
        ASSERT_TRUE(Schedule().isVisible());
        CKivScheduleContentWndHolder* playlist = Schedule().GetRow(0)->GetBlock(0)->GetPlaylist();
        // Counting the slots after each step shows which action failed: 1 with the content from
        // the template step, 2 after the picture, 3 after the drop from the browser.
        ASSERT_EQ(playlist->GetSlotCount(), 1);
        // The picture's file name contains a space, so its way through the schedule, the transfer
        // and the stick also covers such names.
        QImage photo(640, 360, QImage::Format_RGB32);
        photo.fill(QColor(30, 120, 200));
        ASSERT_TRUE(photo.save(m_picture));
        dialogAnswer = {m_picture};
        MouseClick(playlist->GetArea(CKivScheduleContentWndHolder::IDC_ADD_AREA), QPoint(40, 10));
        ASSERT_EQ(playlist->GetSlotCount(), 2);
        DragFromBrowser(m_folder, m_second, *playlist);
        ASSERT_EQ(playlist->GetSlotCount(), 3);
        ASSERT_EQ(playlist->GetSlot(2)->GetPath(), m_second);
        // Save: a new schedule asks for its file.
        dialogAnswer = {m_schedulePath};
        // The cast itself checks nothing beyond a null pointer, so the assertion catches a control
        // that was not found. The click goes to the main button inside the save control.
        auto* save = static_cast<CKivSaveButtonControl*>(Control(&Schedule(), CKivSchedule::IDC_SAVE_BUTTON));
        ASSERT_NE(save, nullptr);
        Click(&save->GetMainButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(m_schedulePath); }, 10000));

        Click(Control(&Schedule(), CKivSchedule::IDC_NEXT));
        ASSERT_TRUE(Publish().isVisible());
        CCustomGridControl& grid = Publish().DeviceGrid();
        ASSERT_EQ(grid.GetItemCount(), 2);
        // A click on a row ticks it; both displays have to be ticked for Publish to send to both.
        for (int row = 0; row < grid.GetItemCount(); ++row)
            grid.ClickItem(row);
        CKivProgressBarDlg& dialog = Publish().PublishProgressDialog();
        // The timer is started before the click on Publish because it must be able to press OK
        // from whichever event loop is running, be it inside the click or in the wait after it.
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [&dialog] {
            if (dialog.isVisible() && dialog.IsFinishedShown()) {
                // The OK button is found by its rectangle within the dialog, so the mouse events
                // go to the dialog itself at that point.
                const QPoint centre = dialog.GetOkButton()->GetRect().ToQRect().center();
                QTest::mouseMove(&dialog, centre);
                QTest::mouseClick(&dialog, Qt::LeftButton, {}, centre);
            }
        });
        ok.start(10);
        Click(Control(&Publish(), CKivExport::IDC_PUBLISH));
        // Publishing may take up to a minute. The workers are joined and the posted messages run
        // afterwards, so that the grid's status texts are final when the tests read them.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Publish().IsPublishing(); }, 60000));
        Publish().JoinWorkers();
        RunPosted();
    }

    // The USB tab with the stick ticked (the first one listed), Publish.
    void PublishToStick()
    {
        // The list of drives is replaced by the test's own tree, so sticks plugged into the
        // machine play no part.
        Publish().SetDrives(m_drives.Drives());
        Publish().Tabs().ModifyTabSelect(1, 0);
        Publish().Tabs().SetSelectedIndex(1);
        RunPosted();
        CCustomGridControl& sticks = Publish().UsbGrid();
        // The count is asserted first because row 0 is read next. The row is expected to be ticked
        // already, so no click is made on it; clicking could take the tick away.
        ASSERT_GT(sticks.GetItemCount(), 0);
        ASSERT_EQ(*sticks.GetItemData(0), m_stick.toUtf8());
        ASSERT_TRUE(sticks.GetCheck(0));
        Click(Control(&Publish(), CKivExport::IDC_PUBLISH));
        RunPosted();
    }

    // What a display or the stick received: the .sch, without local paths, names the
    // program's and the entries' folders; the content arrived with every file
    // item (the preview and the background as they are, the zone pictures
    // scaled to their zones), the picture as it is in a folder of its own.
    void ExpectReceived(const QString& folder, bool previewRedrawn = false)
    {
        const QString root = folder + QLatin1Char('/');
        const QStringList received = FilesBelow(folder);
        SCOPED_TRACE(received.join(' ').toStdString());
        // The pattern allows exactly one folder between Schedules and the file. For
        // "Schedules/P1/Week.sch", section 1 of the path is "P1", the program id that must also
        // stand inside the file.
        const QStringList schedules =
            received.filter(QRegularExpression(QStringLiteral("^Schedules/[^/]+/[^/]+\\.sch$")));
        ASSERT_EQ(schedules.size(), 1);
        const QByteArray sch = Bytes(root + schedules[0]);
        EXPECT_TRUE(sch.contains(schedules[0].section(QLatin1Char('/'), 1, 1).toUtf8())) << "the program id";
        EXPECT_FALSE(sch.contains(m_folder.toUtf8()));
        EXPECT_FALSE(sch.contains(m_templateFolder.toUtf8()));
        // The local and the sent schedule must both name the three entries. That the local paths
        // are gone is checked above for the sent one alone.
        for (const QByteArray& file : {Bytes(m_schedulePath), sch})
            EXPECT_TRUE(file.contains("Welcome.lfd") && file.contains("lobby photo.png") && file.contains("Second.lfd"))
                << "saved and sent alike";

        const QStringList lfds = received.filter(QRegularExpression(QStringLiteral("^Contents/[^/]+/Welcome\\.lfd$")));
        ASSERT_EQ(lfds.size(), 1);
        const QString contentFolder = QFileInfo(lfds[0]).path() + QLatin1Char('/');
        EXPECT_TRUE(sch.contains(contentFolder.section(QLatin1Char('/'), 1, 1).toUtf8())) << "the entry's file id";
        EXPECT_FALSE(Bytes(root + lfds[0]).contains(m_folder.toUtf8()));
        // The content is loaded from its local file, so the list of expected pictures comes from
        // what was saved and not from what arrived. For these pictures it is enough that the
        // received file decodes to an image.
        CKivContent saved;
        ASSERT_GE(saved.Load(m_path, false), 0);
        for (const auto& item : saved.GetFileItems()) {
            const QString name = QFileInfo(item->GetFilePath()).fileName();
            EXPECT_FALSE(QImage(root + contentFolder + name).isNull()) << name.toStdString();
        }
        const QString background = QFileInfo(saved.GetLocalPage().GetBackgroundImage()).fileName();
        const std::pair<QString, QString> asTheyAre[] = {
            {kPreview, m_path + QStringLiteral(".png")},
            {background, m_templateFolder + QLatin1Char('/') + background}};
        for (const auto& [name, original] : asTheyAre) {
            const QByteArray bytes = Bytes(original);
            // Without this, a missing original and a missing received file would both read as
            // empty and count as equal.
            ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
            if (previewRedrawn && name == kPreview)
                EXPECT_TRUE(NearlyAlike(QImage(root + contentFolder + name), QImage(original))) << "the preview drawn anew";
            else
                EXPECT_EQ(Bytes(root + contentFolder + name), bytes) << name.toStdString();
        }

        const QStringList seconds = received.filter(QRegularExpression(QStringLiteral("^Contents/[^/]+/Second\\.lfd$")));
        ASSERT_EQ(seconds.size(), 1);
        // The second content must not share the folder of the first, and its preview has to have
        // come along beside it.
        EXPECT_NE(QFileInfo(seconds[0]).path() + QLatin1Char('/'), contentFolder);
        EXPECT_TRUE(received.contains(seconds[0] + QStringLiteral(".png")));

        const QStringList pictures =
            received.filter(QRegularExpression(QStringLiteral("^Contents/[^/]+/lobby photo\\.png$")));
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_NE(QFileInfo(pictures[0]).path() + QLatin1Char('/'), contentFolder);
        EXPECT_TRUE(sch.contains(pictures[0].section(QLatin1Char('/'), 1, 1).toUtf8()));
        EXPECT_EQ(Bytes(root + pictures[0]), Bytes(m_picture));
    }
    // For a display the folder alone is not enough: its own record must also say that the files it
    // lists were received to the end.
    void ExpectReceived(const CKivTestDisplay& display)
    {
        ExpectReceived(display.Root());
        for (const auto& file : display.Files())
            EXPECT_TRUE(file.complete) << file.name.constData();
    }
    // The files below each Contents/<file id>/, by file name.
    static std::map<QString, QByteArray> ContentFiles(const QString& root)
    {
        std::map<QString, QByteArray> files;
        // The key is the bare file name without the folder above it, so two trees can be compared
        // even if their file ids differ. A name found in two folders keeps the bytes of the last
        // one in sorted order.
        for (const QString& file : FilesBelow(root + QStringLiteral("/Contents")))
            files[QFileInfo(file).fileName()] = Bytes(root + QStringLiteral("/Contents/") + file);
        return files;
    }
    // Each walk numbers the text pictures anew (and its .lfd names them);
    // every other file is the same in both.
    static void ExpectAlike(const QString& one, const QString& other, bool previewRedrawn = false)
    {
        SCOPED_TRACE(other.toStdString());
        const auto first = ContentFiles(one);
        const auto second = ContentFiles(other);
        // The counts must agree even though names may not: a text picture numbered differently is
        // skipped below, but one that is missing altogether shows up here.
        EXPECT_EQ(first.size(), second.size());
        int alike = 0;
        for (const auto& [name, bytes] : first) {
            if (name.endsWith(QStringLiteral(".lfd")) || !second.count(name) ||
                (previewRedrawn && name.endsWith(QStringLiteral(".lfd.png"))))
                continue;
            EXPECT_TRUE(second.at(name) == bytes) << name.toStdString();
            ++alike;
        }
        // Guards the comparison itself. If nearly all names were skipped, the loop would pass
        // without having compared anything, so at least five files must have matched by name.
        EXPECT_GE(alike, 5);
    }

    // The order of these members matters, as they are initialised from top to bottom: the paths
    // are built from m_folder, and m_stick asks m_drives for its path.
    const QString m_folder = KivTestEnv::Home() + QStringLiteral("/saved");
    const QString m_path = m_folder + QStringLiteral("/Welcome.lfd");
    const QString m_second = m_folder + QStringLiteral("/Second.lfd");
    const QString m_schedulePath = m_folder + QStringLiteral("/Week.sch");
    const QString m_picture = KivTestEnv::Home() + QStringLiteral("/lobby photo.png");
    QString m_templateFolder;
    CKivTestDisplay m_lobby{KivTestEnv::Home() + QStringLiteral("/lobby")};
    CKivTestDisplay m_hall{KivTestEnv::Home() + QStringLiteral("/hall")};
    KivDriveTree m_drives;
    const QString m_stick = m_drives.Path(QStringLiteral("media/MY STICK"));
    std::thread m_announcer;
    // Written by the test's thread and read by the announcer, hence atomic.
    std::atomic<bool> m_stopAnnouncing{false};
};

} // namespace

TEST_F(PublishFlowTest, BothDisplaysAndTheStickHoldTheScheduleAndItsFilesAlike)
{
    ScheduleAndPublish();
    // The list of boxes is compared as a whole, so an additional question or error fails the test
    // as surely as a missing one.
    EXPECT_EQ(asked.join(" | ").toStdString(), GetLangString(4381).toStdString());
    EXPECT_EQ(Status(QStringLiteral("127.0.0.2")).toStdString(), "Completed");
    EXPECT_EQ(Status(QStringLiteral("127.0.0.3")).toStdString(), "Completed");
    EXPECT_TRUE(Publish().IsPublished());
    ExpectReceived(m_lobby);
    ExpectReceived(m_hall);
    ExpectAlike(m_lobby.Root(), m_hall.Root());

    // Emptied so that the next comparison sees just the box of the stick export and not the one
    // left from the displays.
    asked.clear();
    PublishToStick();
    EXPECT_EQ(asked.join(" | ").toStdString(), GetLangString(4207).toStdString());
    EXPECT_EQ(Publish().UsbGrid().GetItemText(0, 2).toStdString(), "Completed");
    EXPECT_TRUE(Publish().IsPublished());
    // The export draws the content's preview anew.
    ExpectReceived(m_stick, true);
    EXPECT_TRUE(QFileInfo::exists(m_stick + QStringLiteral("/Schedules/schsanity.inf")));
    // With previews drawn anew their bytes may differ, so here the ".lfd.png" files are left out;
    // ExpectReceived has compared Welcome's by its pixels.
    ExpectAlike(m_lobby.Root(), m_stick, true);
}

TEST_F(PublishFlowTest, ADisplayThatRefusesFailsAloneWithItsBox)
{
    // Hall refuses the count with no free space left.
    m_hall.Change([](CKivTestDisplay::Behaviour& b) {
        // Set before ScheduleAndPublish, while the display is already running; the reply to the
        // count is then of kind 'N' with an empty body.
        b.countKind = 'N';
        b.countBody.clear();
    });
    ScheduleAndPublish();
    // The last display's box: no question whether to go on.
    const QStringList boxes{GetLangString(4381), GetLangString(4209) + ' ' + GetLangString(4210)};
    EXPECT_EQ(asked.join(" | ").toStdString(), boxes.join(" | ").toStdString());
    EXPECT_EQ(Status(QStringLiteral("127.0.0.2")).toStdString(), "Completed");
    EXPECT_EQ(Status(QStringLiteral("127.0.0.3")).toStdString(), "Failed");
    // One failed display is enough for the whole step not to count as published, although the
    // other completed and holds its files.
    EXPECT_FALSE(Publish().IsPublished());
    EXPECT_TRUE(m_hall.Files().empty());
    // After the failure both buttons must be usable again, so the user can try once more without
    // leaving the step.
    EXPECT_TRUE(Control(&Publish(), CKivExport::IDC_PUBLISH)->isEnabled());
    EXPECT_TRUE(Control(&Publish(), CKivExport::IDC_SOFTWARE_UPDATE)->isEnabled());
    ExpectReceived(m_lobby);
}
