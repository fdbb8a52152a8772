// The schedule's export onto a stick folder: the layout and the marker, new
// file ids, the 24 rule, cancel, a full stick before and during the copies,
// an unwritable stick, missing files, and what reaches the publish window.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include "ControlsTestSupport.h"
#include "KivContentFixture.h"
#include "KivDriveTree.h"
#include "KivLoadedTemplates.h"
#include "KivTestEnv.h"
#include "KivTestProgram.h"
#include "ScheduleFileFixture.h"
#include "ScheduleTestSupport.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivSchedulerContentWnd.h"

using namespace KivContentFixture;

namespace {

// The schedule window with its program given by the test, as the window's
// own build would hand it over; without one, the window builds its own.
class ExportingSchedule : public CKivSchedule {
public:
    using CKivSchedule::CKivSchedule;
    // An empty std::function tests as false, which selects the window's own build. With make set,
    // each call creates a new program and passes its ownership to the caller.
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override
    {
        return make ? make() : CKivSchedule::MakeProgram();
    }
    std::function<std::unique_ptr<CKivScheduleProgram>()> make;
};

// The publish window as the export's results reach it.
class ResultSink : public QWidget, public CKivMessageTarget {
public:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries the result code and lParam the drive's row, so {4, 3} in the checks means
        // code 4 for row 3.
        if (msg == WM_KIV_OPERATION_RESULT)
            results.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        else if (msg == WM_KIV_ENABLE_BUTTONS)
            ++enables;
        // Other messages are dropped without being recorded.
        return 0;
    }
    std::vector<std::pair<int, int>> results;
    int enables = 0;
};

// A small file system of its own at a folder, while this process may mount one.
class SmallStick {
public:
    // Returns false where the process lacks the right to mount; callers then skip the test or
    // simulate the failure. Whatever the folder held before is hidden while the mount lasts, so
    // files belong on it only after this call.
    bool Mount(const QString& folder, const char* options, unsigned long flags = 0)
    {
        QDir().mkpath(folder);
        // Kept as a member because the destructor needs the same encoded path to unmount.
        m_path = QFile::encodeName(folder);
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", flags, options) == 0;
        return m_mounted;
    }
    ~SmallStick()
    {
        // Unmounts only what this object mounted. MNT_DETACH takes the folder out of the tree even
        // if a file on it is still open, so the mount cannot linger into the next test's home.
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// Every file under folder (relative path -> bytes).
std::map<QString, QByteArray> Tree(const QString& folder)
{
    // Two of these maps compare equal only when names and bytes both match. Empty folders leave no
    // entry and so go unnoticed.
    std::map<QString, QByteArray> files;
    // Hidden and system files are included, so a stray one also shows up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

QStringList SubFolders(const QString& folder)
{
    // Sorted by name, so that a result can be compared with a literal list. A missing folder gives
    // an empty list, just like one without subfolders.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class ScheduleExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        // The templates load when the fixture is constructed; without them the tests cannot go on.
        ASSERT_EQ(m_templates.loaded, S_OK);
        m_folder = QDir::homePath() + QStringLiteral("/media");
        m_stick = QDir::homePath() + QStringLiteral("/stick");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(QDir().mkpath(m_stick));
        // Set before the window exists, so that the export's results reach the sink from the first
        // message on.
        m_state.m_pExportWnd = &m_sink;
        m_window = std::make_unique<ExportingSchedule>(nullptr, m_frame, m_state);
        m_window->setGeometry(0, 0, 1024, 701);
    }

    // WriteOnly truncates, so calling this again with the same name replaces the file. The
    // disk-full test uses that to make a file grow.
    QString Media(const char* name, int size, char fill = 'x')
    {
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, fill));
        return path;
    }
    QString Content(const char* name, const QString& playerType = {})
    {
        // An empty player type leaves the choice to the fixture; another one makes a content that
        // the export must leave out.
        const QString path = WriteContentFile(m_folder, QLatin1String(name), playerType);
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    }
    // Exports the program of these blocks onto the stick with row 3; true when cancelled.
    bool Export(const std::vector<QStringList>& blocks, const QString& stick = {})
    {
        // The blocks are captured by value because the lambda stays in the window after this call
        // returns, when the parameter may be gone.
        m_window->make = [blocks] { return MakeTestProgram(blocks, QString()); };
        // An empty stick argument stands for the fixture's folder, so this helper cannot pass an
        // empty root to the window.
        const bool cancelled = m_window->ExportToUSB(stick.isEmpty() ? m_stick : stick, 3);
        // Delivers what the export has posted, so that the sink and the recorded boxes are
        // complete when the test reads them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return cancelled;
    }
    QString ScheduleFolder() const
    {
        const QStringList ids = SubFolders(m_stick + "/Schedules");
        // Gives an empty string unless there is exactly one folder, so a leftover from an earlier
        // export makes the caller's checks fail.
        return ids.size() == 1 ? m_stick + "/Schedules/" + ids.first() : QString();
    }

    KivLoadedTemplates m_templates;
    CKivAppState m_state;
    // Must come after m_state, which it refers to; members are built in the order they are
    // declared.
    CKivAppStateInstall m_stateInstall{m_state};
    FakeFrame m_frame;
    ResultSink m_sink;
    RecordedBoxes m_boxes;
    QString m_folder;
    QString m_stick;
    // Declared last and therefore destroyed first, while the state, frame and sink it was given
    // still exist.
    std::unique_ptr<ExportingSchedule> m_window;
};

TEST_F(ScheduleExportTest, LaysOutTheStickWithTheMarkerLast)
{
    const QString clip = Media("clip.mp4", 300000, 'c');
    const QString picture = Media("a.png", 5000, 'p');
    const QString content = Content("news.lfd");
    const QString foreign = Content("other.lfd", QStringLiteral("OTHERPLAYER"));
    QStringList copied;
    bool markerBeforeLastCopy = false;
    // Stands in for the copy step, noting each target and then doing the real copy, so the files
    // on the stick can still be compared.
    m_window->SetExportCopy([&](const QString& source, const QString& target, const KivCopyProgress& progress) {
        copied << target;
        // Looked at before each copy starts; the |= keeps a single early sighting of the marker
        // until the check at the end.
        markerBeforeLastCopy |= QFile::exists(m_stick + "/Schedules/schsanity.inf");
        return KivCopyFile(source, target, progress);
    });
    // The clip stands in two playlists: one folder for each entry.
    EXPECT_FALSE(Export({{clip, content}, {picture, clip, foreign}}));

    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4207)});
    // A successful export reports code 4, and the buttons are enabled once.
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_EQ(m_sink.enables, 1);
    // The file written to test the stick must be gone again after the export.
    EXPECT_FALSE(QFile::exists(m_stick + "/test.dat"));
    EXPECT_EQ(SubFolders(m_stick), (QStringList{"Contents", "Schedules"}));

    const QString schedules = ScheduleFolder();
    ASSERT_FALSE(schedules.isEmpty());
    const QByteArray sch = ReadAll(schedules + "/Lobby.sch");
    ASSERT_FALSE(sch.isEmpty());
    EXPECT_FALSE(sch.contains(m_folder.toUtf8())) << "the .sch goes without local paths";
    // The .sch goes through the same copy step, ahead of the media. value(0) gives an empty string
    // if nothing was copied, so the check fails instead of crashing.
    EXPECT_EQ(copied.value(0), schedules + "/Lobby.sch");

    // Each entry's folder is named by the FileID the .sch gives it.
    const QStringList ids = SubFolders(m_stick + "/Contents");
    // Two entries in the first block and three in the second make five folders; the repeated clip
    // is not shared.
    ASSERT_EQ(ids.size(), 5);
    QStringList clips, pictures, contents, empty;
    for (const QString& id : ids) {
        EXPECT_TRUE(sch.contains(id.toUtf8())) << id.toStdString();
        const QString folder = m_stick + "/Contents/" + id;
        // Folder names are newly made ids, so a folder can be told only by the file inside it.
        if (QFile::exists(folder + "/clip.mp4")) {
            clips << id;
            EXPECT_EQ(ReadAll(folder + "/clip.mp4"), ReadAll(clip));
        } else if (QFile::exists(folder + "/a.png"))
            pictures << id;
        else if (QFile::exists(folder + "/news.lfd"))
            contents << id;
        else if (QDir(folder).isEmpty())
            empty << id;
    }
    EXPECT_EQ(clips.size(), 2);
    EXPECT_EQ(pictures.size(), 1);
    EXPECT_EQ(contents.size(), 1);
    EXPECT_EQ(empty.size(), 1) << "a content of another player is left out";
    EXPECT_EQ(ReadAll(m_stick + "/Contents/" + pictures.value(0) + "/a.png"), ReadAll(picture));
    // At least two files: the content itself and the picture it uses.
    EXPECT_GE(QDir(m_stick + "/Contents/" + contents.value(0)).entryList(QDir::Files).size(), 2)
        << "the content writes itself with its picture";

    const QString marker = m_stick + "/Schedules/schsanity.inf";
    ASSERT_TRUE(QFile::exists(marker));
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(marker).constData(), &status), 0);
    // 0222 covers the write bits of owner, group and others; the marker must have none of them.
    EXPECT_EQ(status.st_mode & 0222, 0u);
    EXPECT_FALSE(markerBeforeLastCopy);
    EXPECT_EQ(m_window->GetExportProgress().GetPercent(), 100);

    // A second export gives every entry new ids and keeps no old folder.
    Export({{clip, content}, {picture, clip, foreign}});
    // Still five folders, not ten, and none of the earlier ids among them: the second export
    // replaces the first.
    const QStringList again = SubFolders(m_stick + "/Contents");
    EXPECT_EQ(again.size(), 5);
    for (const QString& id : again)
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
}

TEST_F(ScheduleExportTest, Over24BlocksWritesTheScheduleAlone)
{
    const QString clip = Media("clip.mp4", 2000);
    // 25 blocks of one clip each, one more than the limit for taking files along.
    Export(std::vector<QStringList>(25, QStringList{clip}));
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_EQ(QDir(ScheduleFolder()).entryList(QDir::Files), QStringList{"Lobby.sch"});
    // This also holds if no Contents folder was made at all; the marker is expected either way.
    EXPECT_TRUE(SubFolders(m_stick + "/Contents").isEmpty());
    EXPECT_TRUE(QFile::exists(m_stick + "/Schedules/schsanity.inf"));
}

TEST_F(ScheduleExportTest, CancelDuringACopyLeavesNothingAndShowsNoBox)
{
    // This file is already copied in full when the cancel comes, so the clean-up must remove
    // finished files as well as the broken one.
    const QString first = Media("first.mp4", 4000);
    const QString big = Media("big.mp4", 3 * 1024 * 1024);
    m_window->SetExportCopy([&](const QString& source, const QString& target, const KivCopyProgress& progress) {
        return KivCopyFile(source, target, [&](std::int64_t total, std::int64_t done) {
            // Waits until some bytes of the big file are written, so that the cancel meets a
            // partly written target.
            if (source == big && done > 0)
                m_window->GetExportProgress().SetCancelled(true); // the user's Cancel, mid-file
            // The export's own callback still runs after the flag is set, and its answer goes back
            // to the copy, which is how the cancel can stop it in the middle of a file.
            return progress(total, done);
        });
    });
    EXPECT_TRUE(Export({{first, big, Media("after.png", 10)}}));
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << qPrintable(m_boxes.messages.join('|'));
    EXPECT_TRUE(SubFolders(m_stick).isEmpty());
    // Files in the stick's root count too, so the write test's file must not remain.
    EXPECT_TRUE(QDir(m_stick).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A missing media file gives code 2 as well; a cancel differs by the true return value and by
    // showing no box.
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(m_sink.enables, 1);
}

TEST_F(ScheduleExportTest, FailuresRemoveThePartialExport)
{
    const QString clip = Media("clip.mp4", 2000);
    // Neither this file nor gone.lfd is ever created; only their paths enter the program.
    const QString gone = m_folder + "/gone.png";
    const QString goneContent = m_folder + "/gone.lfd";
    // Fifty '<' characters: the file exists but cannot be loaded as a content.
    const QString broken = Media("broken.lfd", 50, '<');
    // In the first case the clip copies well before the missing picture is reached, so there is
    // something to remove.
    struct Case {
        const char* name;
        std::vector<QStringList> blocks;
        int code;
        QString boxStart; // empty: the text of the code
    } cases[] = {
        // A long place on the stick shows as the file name alone.
        {"a missing media file", {{clip, gone}}, 2, GetLangString(4213) + "gone.png"},
        {"a missing content", {{clip, goneContent}}, 1, GetLangString(4213)},
        {"a content that does not load", {{broken}}, 3, GetLangString(4213) + "broken.lfd"},
    };
    for (const Case& c : cases) {
        // Boxes and results pile up over the whole test, so both are emptied before each case.
        m_boxes.messages.clear();
        m_sink.results.clear();
        Export(c.blocks);
        EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{c.code, 3}})) << c.name;
        // Stops here on a wrong count, because the next line reads the first message.
        ASSERT_EQ(m_boxes.messages.size(), 1) << c.name;
        EXPECT_TRUE(m_boxes.messages[0].startsWith(c.boxStart)) << c.name << qPrintable(m_boxes.messages[0]);
        // The cases share one stick, so this also ensures that the next case starts without
        // folders from the last.
        EXPECT_TRUE(SubFolders(m_stick).isEmpty()) << c.name;
    }
}

TEST_F(ScheduleExportTest, DiskFullDuringTheCopiesGivesCode8AndNoMarker)
{
    const QString clip = Media("clip.mp4", 2000);
    // Ten bytes pass the free-space test; the file gets its real size only once the copies have
    // begun.
    const QString big = Media("big.mp4", 10); // small when counted
    SmallStick stick;
    // A failed mount does not skip this test, since the copy step below can report the full disk
    // by itself.
    const bool small = stick.Mount(m_stick, "size=512k");
    m_window->SetExportCopy([&](const QString& source, const QString& target, const KivCopyProgress& progress) {
        // The clip stands before big.mp4 in the playlist, so big.mp4 has grown to 600 KiB by its
        // own turn, more than the 512 KiB stick can hold.
        if (source == clip)
            Media("big.mp4", 600 * 1024, 'b'); // grows after the free-space test
        if (source == big && !small)
            return ENOSPC; // no mounting here: the copy layer says the disk is full
        return KivCopyFile(source, target, progress);
    });
    Export({{clip, big}});
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{8, 3}}));
    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4208)});
    // The marker tells a finished export from a broken one, so it must be missing here.
    EXPECT_FALSE(QFile::exists(m_stick + "/Schedules/schsanity.inf"));
    EXPECT_TRUE(SubFolders(m_stick).isEmpty()) << "no half export stays";
}

TEST_F(ScheduleExportTest, TooLittleSpaceKeepsTheOldExport)
{
    SmallStick stick;
    // The export must see a real limit on free space, which an ordinary folder cannot give, so
    // there is no fallback.
    if (!stick.Mount(m_stick, "size=256k"))
        GTEST_SKIP() << "this process may not mount a small stick";
    // Made after the mount, since the mount would hide anything placed in the folder earlier.
    QDir().mkpath(m_stick + "/Schedules/old");
    QDir().mkpath(m_stick + "/Contents/old");
    QFile old(m_stick + "/Contents/old/a.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100 * 1024, 'o'));
    // Closing flushes the data, so the snapshot below sees the full 100 KiB.
    old.close();
    const auto before = Tree(m_stick);
    // 400 KiB is more than the whole 256 KiB stick, so even removing the old export would not make
    // room.
    Export({{Media("big.mp4", 400 * 1024)}});
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{8, 3}}));
    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4208)});
    // Names and bytes are unchanged: the refusal comes before anything old is deleted, and no test
    // file is left.
    EXPECT_EQ(Tree(m_stick), before);

    // What the old export frees counts: a package that fits in its place goes on.
    m_sink.results.clear();
    // The old 100 KiB leave at most 156 KiB free, too little for 200 KiB, but the stick has room
    // once the old export is counted as freed.
    Export({{Media("fits.mp4", 200 * 1024)}});
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{4, 3}}));
}

TEST_F(ScheduleExportTest, AReadOnlyStickGivesCode0)
{
    SmallStick stick;
    // A read-only mount refuses writes even to root, which permission bits on a folder would not
    // do.
    if (!stick.Mount(m_stick, "size=64k", MS_RDONLY))
        GTEST_SKIP() << "this process may not mount a read-only stick";
    Export({{Media("clip.mp4", 10)}});
    // Code 0 comes from the write test, which fails before anything is copied.
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4224)});
}

TEST_F(ScheduleExportTest, AnEmptyScheduleIsNotPublished)
{
    // No blocks at all: the user gets a box, but no result reaches the publish window.
    Export({});
    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4235)});
    EXPECT_TRUE(m_sink.results.empty());
    // The buttons must come back even without a result, or the publish window would stay locked.
    EXPECT_EQ(m_sink.enables, 1);
    // Not even the write test's file is there, nor an empty Schedules or Contents folder.
    EXPECT_TRUE(QDir(m_stick).isEmpty());
    // An empty drive root does nothing at all.
    m_boxes.messages.clear();
    // Calls the window directly, because Export would replace the empty root with the fixture's
    // stick.
    EXPECT_FALSE(m_window->ExportToUSB(QString(), 0));
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

TEST_F(ScheduleExportTest, AnNtfsStickGetsTheLongerBoxAndTheRowStillCompletes)
{
    KivDriveTree tree;
    // The window looks drives up in this made-up tree, so the file system type does not depend on
    // the machine running the test.
    m_window->SetDrives(tree.Drives());
    int height = 0;
    // This hook sees the whole box and so can read its height; it notes the message itself and
    // answers OK.
    CKivMessageBox::SetTestHook([&](const CKivMessageBox& box) {
        m_boxes.messages << box.m_strMessage;
        height = box.m_nHeight;
        return IDOK;
    });
    Export({{Media("clip.mp4", 10)}}, tree.Path("media/backup"));
    // The usual success text comes first, then a blank line and the additional note.
    EXPECT_EQ(m_boxes.messages, QStringList{GetLangString(4207) + "\n\n" + GetLangString(4384)});
    EXPECT_EQ(height, 241);
    // The longer box changes nothing in the result: code 4 for row 3, as on other sticks.
    EXPECT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{4, 3}}));
}

namespace {

// What a schedule window shows: per daily schedule its days, then each
// block's times and its slots (kind, file name or input source).
QStringList Shown(CKivSchedule& window, QStringList* paths = nullptr)
{
    // Written as plain text lines, so two windows can be compared with one EXPECT_EQ and a
    // difference reads clearly in the output.
    QStringList lines;
    for (int d = 0; d < window.GetDailyCount(); ++d) {
        QString days;
        for (int day : window.m_weekdays[d])
            days += QString::number(day);
        lines << QStringLiteral("daily %1 days %2").arg(d).arg(days);
        CKivScheduleContentObjHolder* row = window.GetRow(d);
        for (int b = 0; b < row->GetBlockCount(); ++b) {
            CKivSchedulerContentObject* block = row->GetBlock(b);
            const TimeRange range = block->GetRange();
            lines << QStringLiteral("  block %1-%2").arg(range.start).arg(range.end);
            CKivScheduleContentWndHolder* playlist = block->GetPlaylist();
            for (int k = 0; k < playlist->GetSlotCount(); ++k) {
                CKivSchedulerContentWnd* slot = playlist->GetSlot(k);
                // An input slot has no file and shows its source. For the others only the file
                // name is taken, since the import puts the files into another folder.
                const QString what = slot->m_pHWControl ? slot->m_pHWControl->m_controlItem.GetInputSource()
                                                        : QFileInfo(slot->GetPath()).fileName();
                lines << QStringLiteral("    %1 %2").arg(slot->Kind()).arg(what);
                // Collects file slots only, so the caller's count of paths leaves out inputs such
                // as HDMI2.
                if (!slot->m_pHWControl && paths)
                    *paths << slot->GetPath();
            }
        }
    }
    return lines;
}

} // namespace

// A schedule exported onto a stick comes back by the import into a fresh
// window: the same daily schedules, blocks and slots, the files as on the stick.
TEST_F(ScheduleExportTest, ExportThenImportGivesTheSameSchedule)
{
    const QString content = Content("news.lfd");
    const QString picture = MakePicture(m_folder + "/hall.png", 64, 48, Qt::blue);
    const QString clip = MakeClip(m_folder + "/loop.mp4", Qt::green);
    m_window->show();
    QFile sch(m_folder + "/week.sch");
    ASSERT_TRUE(sch.open(QIODevice::WriteOnly));
    // Two daily schedules: mon,tue with a file block and an input block without files, and sat,sun
    // with one file block. The picture appears in both, for the check on repeated entries at the
    // end.
    sch.write(FixtureText({{"0", "08:00:00", 3600, "mon,tue", {content, picture}},
                           {"0", "12:00:00", 1800, "mon,tue", {}, "day_of_week", "HDMI2"},
                           {"1", "18:30:00", 5400, "sat,sun", {clip, picture}}}));
    sch.close();
    m_window->LoadSchedule(m_folder + "/week.sch");
    // Lets the posted part of the loading finish before the window is read.
    RunPosted();
    ASSERT_TRUE(m_boxes.messages.isEmpty()) << qPrintable(m_boxes.messages.join('|'));
    const QStringList exported = Shown(*m_window);
    ASSERT_EQ(m_window->GetDailyCount(), 2);
    // Makes sure the input slot was really loaded; otherwise it could be missing from both windows
    // and the comparison would still pass.
    ASSERT_TRUE(exported.contains("    5 HDMI2")) << qPrintable(exported.join('\n'));

    KivDriveTree tree;
    // The space in the folder name checks that paths survive it in both directions.
    const QString stick = tree.Path("media/MY STICK");
    // make is not set here, so the program comes from the window's own build of the loaded
    // schedule.
    EXPECT_FALSE(m_window->ExportToUSB(stick, 3));
    RunPosted();
    ASSERT_EQ(m_sink.results, (std::vector<std::pair<int, int>>{{4, 3}}));

    // A second window with nothing loaded, so what it shows later can come only from the import.
    auto fresh = OpenScheduleWindow(m_frame, m_state);
    // The import finds the stick through these drives; no path is given to it.
    fresh->SetDrives(tree.Drives());
    // Drops the export's success box, so the emptiness check below concerns the import alone.
    m_boxes.messages.clear();
    SendMessage(fresh.get(), WM_COMMAND, CKivSchedule::IDC_IMPORT, 0);
    RunPosted();
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << qPrintable(m_boxes.messages.join('|'));
    QStringList imported;
    EXPECT_EQ(Shown(*fresh, &imported), exported);

    // Every file of the stick's Contents is in the local Contents folder, byte
    // for byte, and the slots play those copies.
    const QString local = GetDocumentsProductFolder() + "/Contents";
    // Two files on mon,tue and two on sat,sun; the input slot adds no path.
    EXPECT_EQ(imported.size(), 4);
    for (const QString& path : imported)
        EXPECT_TRUE(path.startsWith(local + '/') && QFileInfo::exists(path)) << qPrintable(path);
    const auto onStick = Tree(stick + "/Contents");
    // An empty tree would let the loops below pass without checking anything.
    ASSERT_FALSE(onStick.empty());
    for (const auto& [name, bytes] : onStick)
        EXPECT_EQ(ReadAll(local + '/' + name), bytes) << qPrintable(name);
    QStringList names;
    for (const auto& [name, bytes] : onStick)
        names << QFileInfo(name).fileName();
    EXPECT_TRUE(names.contains("pic.jpg")) << "the content's zone picture (scaled to its zone)";
    // These two are copied as they are, so their bytes are compared with the sources; the
    // content's picture is rescaled and checked by name only.
    for (const QString& media : {picture, clip}) {
        EXPECT_TRUE(names.contains(QFileInfo(media).fileName())) << qPrintable(media);
        // Looks at every match, because the picture lies on the stick more than once.
        for (const auto& [name, bytes] : onStick) {
            if (QFileInfo(name).fileName() == QFileInfo(media).fileName()) {
                EXPECT_EQ(bytes, ReadAll(media)) << qPrintable(name);
            }
        }
    }
    EXPECT_EQ(names.count("hall.png"), 2) << "one folder per entry";
}
