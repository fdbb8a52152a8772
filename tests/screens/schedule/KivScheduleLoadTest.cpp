/*
 * Loads schedule files into a schedule window, by LoadSchedule, the open command and the import
 * command, and checks the daily schedules, blocks and slots that result. FixtureText builds the
 * schedule text, which is written to the home folder or to a simulated stick; posted messages are
 * run before the window is read. A refused file or failed import must give a message and bring the
 * window back to one empty block, which IsReset tests. The import tests extend the load fixture
 * with a drive tree, and the last test calls the file search without a window.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivDriveTree.h"
#include "KivTestEnv.h"
#include "ScheduleFileFixture.h"
#include "ScheduleTestSupport.h"
#include "controls/KivComboBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/schedule/KivEditDuration.h"
#include "screens/schedule/KivEditTimeControl.h"
#include "screens/schedule/KivTimeCtrl.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivSchedulerContentWnd.h"

namespace {

class KivScheduleLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        state.m_pLanguage = std::make_unique<CKivLanguage>();
        // The texts are loaded from the English language file, since the open test compares the
        // dialog filter with a literal English string.
        state.m_pLanguage->m_strFileName = QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml");
        state.m_pLanguage->Load();
        window = OpenScheduleWindow(frame, state);
    }
    // The hook set by the open test captures that test's locals by reference, so it must not stay
    // installed once the test has returned. The import tests inherit this.
    void TearDown() override { KivSetFileDialogHook({}); }

    QString Write(const QByteArray& text, const QString& name = QStringLiteral("week.sch"))
    {
        const QString path = QDir::home().filePath(name);
        QFile file(path);
        // A fatal gtest assertion needs a function that returns void, so a failed open is recorded
        // here and the path is returned all the same.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The file is flushed and closed as it goes out of scope on this return, so the caller can
        // load the complete text.
        return path;
    }
    void Load(const QByteArray& text)
    {
        window->LoadSchedule(Write(text));
        RunPosted();
    }
    CKivSchedulerContentObject* Block(int d, int i) { return window->GetRow(d)->GetBlock(i); }
    TimeRange Range(int d, int i) { return Block(d, i)->GetRange(); }
    CKivSchedulerContentWnd* Slot(int d, int i, int k) { return Block(d, i)->GetPlaylist()->GetSlot(k); }
    // The order of the conditions matters: the counts are compared first, and && stops at the
    // first mismatch before block 0 is looked into.
    bool IsReset()
    {
        return window->GetDailyCount() == 1 && window->GetRow(0)->GetBlockCount() == 1
               && Range(0, 0).Length() == 0 && Block(0, 0)->GetPlaylist()->GetSlotCount() == 0 && !window->m_pProgram
               && window->GetPane(0)->isVisible();
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    RecordedBoxes boxes;
};

constexpr int H(int h, int m = 0) { return 60 * h + m; }

TEST_F(KivScheduleLoadTest, DayGroupsBecomeDailySchedulesInAscendingOrder)
{
    // An entry gives tab, start, length in seconds, days and files. Tabs 0 and 7 both play on
    // mon,tue and share one daily schedule, so four entries make three. The others follow by tab
    // number, 3 for wed and then 6 for sat, although sat stands first in the file.
    Load(FixtureText({{"6", "09:00:00", 3600, "sat", {"f.png"}},
                      {"0", "10:00:00", 1800, "mon,tue", {"a.png", "b.png"}},
                      {"3", "08:00:00", 600, "wed", {"c.png"}},
                      {"7", "07:00:00", 600, "mon,tue", {"d.png"}}}));
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('|').toStdString();
    ASSERT_EQ(window->GetDailyCount(), 3);
    // The block of tab 7 plays in the first daily schedule, sorted by start.
    EXPECT_EQ(Range(0, 0), (TimeRange{H(7), H(7, 10)}));
    EXPECT_EQ(Range(0, 1), (TimeRange{H(10), H(10, 30)}));
    EXPECT_EQ(window->GetRow(0)->GetBlockCount(), 3) << "an empty block follows";
    EXPECT_EQ(Block(0, 1)->GetPlaylist()->GetSlotCount(), 2);
    EXPECT_EQ(Slot(0, 1, 1)->GetPath(), GetDocumentsProductFolder() + "/Contents/b.png") << "no path: Contents by name";
    EXPECT_EQ(Range(1, 0), (TimeRange{H(8), H(8, 10)}));
    EXPECT_EQ(Range(2, 0), (TimeRange{H(9), H(10)}));
    // Index 0 is Sunday, so mon,tue sets elements 1 and 2.
    const std::array<int, 7> monTue{0, 1, 1, 0, 0, 0, 0}, wed{0, 0, 0, 1, 0, 0, 0}, sat{0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(window->m_weekdays[0], monTue);
    EXPECT_EQ(window->m_weekdays[1], wed);
    EXPECT_EQ(window->m_weekdays[2], sat);
    EXPECT_EQ(window->m_bLoading, 0);
    EXPECT_EQ(window->m_bImport, 0);
}

TEST_F(KivScheduleLoadTest, InputSourceTakesTheFirstBlockAndRecordsAreRefreshed)
{
    // The picture has to exist on disk, because the size expected in its file record is read from
    // it below.
    const QString picture = QDir::home().filePath("p.png");
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    Load(FixtureText({{"0", "08:00:00", 3600, "sun", {picture}}, {"0", "22:30:00", 5400, "sun", {"v.mp4"}},
                      {"0", "12:00:00", 1800, "sun", {}, "daily", "HDMI2"}}));
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('|').toStdString();
    // The 12:00 entry has an input source and comes before the 08:00 and 22:30 entries, so a row
    // that holds one is not in order of start time.
    EXPECT_EQ(Range(0, 0), (TimeRange{H(12), H(12, 30)}));
    ASSERT_NE(Slot(0, 0, 0), nullptr);
    EXPECT_EQ(Slot(0, 0, 0)->Kind(), CKivSchedulerContentWnd::InputSource);
    ASSERT_NE(Slot(0, 0, 0)->m_pHWControl, nullptr);
    EXPECT_EQ(Slot(0, 0, 0)->m_pHWControl->m_controlItem.GetInputSource(), "HDMI2");
    const CKivComboBox* sources = Slot(0, 0, 0)->GetInputCombo();
    EXPECT_EQ(sources->GetText(sources->GetCurSel()), "HDMI2");
    EXPECT_EQ(Range(0, 1), (TimeRange{H(8), H(9)}));
    QString hours, minutes;
    // With false the end of the block is returned: 22:30 plus 5400 s reads 24:00 and does not wrap
    // to 00:00.
    Block(0, 2)->GetBlockTime(hours, minutes, false);
    EXPECT_EQ(hours + ":" + minutes, "24:00") << "22:30 and 90 minutes end the day";
    EXPECT_EQ(Slot(0, 2, 0)->Kind(), CKivSchedulerContentWnd::Video);
    const CKivFileItem& file = Slot(0, 1, 0)->m_pContent->m_file;
    EXPECT_EQ(file.m_nFileSize, QFileInfo(picture).size());
    EXPECT_NE(file.m_strFileID, "11111111-2222-3333-4444-555555555555") << "a new FileID";
    EXPECT_FALSE(file.m_strFileHashValue.isEmpty());
    // The playlist of the frame schedule holds plain pointers to contents that the slots own, so a
    // slot and the playlist refer to the same object.
    EXPECT_EQ(Block(0, 1)->m_pFrameSchedule->m_playlist.m_contents,
              (std::vector<CKivScheduleContent*>{Slot(0, 1, 0)->m_pContent.get()}));
}

// A slot decodes its picture when it is first painted; one of a daily
// schedule whose tab is not shown paints it once that tab is selected.
TEST_F(KivScheduleLoadTest, HiddenDailyScheduleShowsItsPicturesWhenSelected)
{
    const QString red = QDir::home().filePath("red.png");
    const QString blue = QDir::home().filePath("blue.png");
    // Two plain colours make it possible to tell from a single pixel which picture a slot has
    // painted.
    for (const auto& [path, colour] : {std::pair{red, QColor(Qt::red)}, std::pair{blue, QColor(Qt::blue)}}) {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path));
    }
    Load(FixtureText({{"0", "08:00:00", 3600, "sun", {red}}, {"3", "08:00:00", 3600, "mon", {blue}}}));
    ASSERT_EQ(window->GetDailyCount(), 2);
    ASSERT_NE(Slot(0, 0, 0), nullptr);
    EXPECT_FALSE(Slot(0, 0, 0)->isVisible()) << "the first daily schedule is not shown after the load";
    // The load left the Monday schedule on screen; this message brings up the Sunday one, whose
    // slot then gets its first paint.
    SendMessage(window.get(), WM_KIV_SELECT_DAILY_SCHEDULE, 0, 0);
    RunPosted();
    CKivSchedulerContentWnd* slot = Slot(0, 0, 0);
    ASSERT_TRUE(slot->isVisible());
    const QImage shown = slot->grab().toImage();
    // 62, 35 is the middle of the 124 by 70 picture, which is drawn 8 px from the left edge of the
    // slot. The check on GetPicture below reads the same point without that offset.
    EXPECT_EQ(shown.pixelColor(8 + 62, 35), QColor(Qt::red));
    EXPECT_EQ(slot->GetPicture().size(), QSize(124, 70));
    EXPECT_EQ(Slot(1, 0, 0)->GetPicture().pixelColor(62, 35), QColor(Qt::blue));
}

// The slots and blocks of a daily schedule not on screen go without fields
// until it is shown; what they show and commit meanwhile is what the fields then hold.
TEST_F(KivScheduleLoadTest, HiddenDailyScheduleMakesItsFieldsWhenShown)
{
    using Field = CKivSchedulerContentWnd::Field;
    Load(FixtureText({{"0", "08:00:00", 3600, "sun", {"a.png", "b.png"}},
                      {"0", "10:00:00", 3600, "sun", {"d.png"}},
                      {"3", "08:00:00", 3600, "mon", {"c.png"}}}));
    ASSERT_EQ(window->GetDailyCount(), 2);
    // The same slot pointer is used before and after the tab change, so the fields have to be
    // added to the existing slot; rebuilding the slot would leave the pointer dangling.
    CKivSchedulerContentWnd* hidden = Slot(0, 0, 0);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->findChildren<QWidget*>(QStringLiteral("EditControl")).isEmpty());
    // Index 2 is the empty block that follows the two loaded ones.
    EXPECT_TRUE(Block(0, 2)->findChildren<QLineEdit*>().isEmpty()) << "nor a block made by the load";
    EXPECT_EQ(Block(0, 0)->GetPlaylist()->GetSwapButton(0), nullptr) << "nor the swap buttons";
    EXPECT_EQ(Range(0, 0), (TimeRange{H(8), H(9)}));
    // FieldText has to answer from the slot's own values here, as there is no edit field to read.
    EXPECT_EQ(hidden->FieldText(Field::Minutes) + ":" + hidden->FieldText(Field::Seconds), "00:10");
    // The commit raises 3 s to the least duration of 5 s and stores it in the content. The seconds
    // field made later must start with 05, not with the 10 s from the load.
    hidden->SetDuration(3);
    EXPECT_EQ(hidden->CommitDuration(), 5) << "below 5 s";
    EXPECT_EQ(hidden->m_pContent->m_nDuration, 5);
    // The three fields are hours, minutes and seconds; hours is made for a picture too, but
    // hidden.
    EXPECT_EQ(Slot(1, 0, 0)->findChildren<QWidget*>(QStringLiteral("EditControl")).size(), 3)
        << "the daily schedule on screen";
    EXPECT_FALSE(Slot(1, 0, 0)->GetField(Field::Seconds)->isEnabled()) << "one picture is locked";

    SendMessage(window.get(), WM_KIV_SELECT_DAILY_SCHEDULE, 0, 0);
    RunPosted();
    ASSERT_EQ(hidden->findChildren<QWidget*>(QStringLiteral("EditControl")).size(), 3);
    // The end of the block, 08:00 plus 3600 s, must reach the late fields unchanged, and making
    // them must not alter the range.
    EXPECT_EQ(Block(0, 0)->m_pEndHours->GetField()->text(), "09");
    EXPECT_EQ(Range(0, 0), (TimeRange{H(8), H(9)}));
    EXPECT_EQ(hidden->GetField(Field::Seconds)->GetFieldText(), "05");
    EXPECT_EQ(hidden->GetField(Field::Minutes)->GetFieldText(), "00");
    EXPECT_TRUE(hidden->GetField(Field::Seconds)->isEnabled());
    EXPECT_FALSE(hidden->GetField(Field::Hours)->isVisibleTo(hidden)) << "a picture has no hours";
    EXPECT_FALSE(Slot(0, 1, 0)->GetField(Field::Seconds)->isEnabled()) << "one picture is locked, also when made late";
    const CKivSkinButton* swap = Block(0, 0)->GetPlaylist()->GetSwapButton(0);
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(swap->isVisible());
    EXPECT_GT(swap->geometry().center().y(), hidden->geometry().bottom()) << "between the two slots";
    EXPECT_LT(swap->geometry().center().y(), Slot(0, 0, 1)->geometry().top());
}

TEST_F(KivScheduleLoadTest, TimerComesFromTheFile)
{
    Load(FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}}},
                     "<power_on_schedule><time>06:30:00</time></power_on_schedule>"
                     "<power_off_schedule><time>21:00:00</time></power_off_schedule>"));
    EXPECT_EQ(window->m_timerInfo.m_bUse, 1);
    // On and off times are seconds since midnight: 06:30 is 23400 and 21:00 is 75600.
    EXPECT_EQ(window->m_timerInfo.m_nOnTime, 6 * 3600 + 1800);
    EXPECT_EQ(window->m_timerInfo.m_nOffTime, 21 * 3600);
    EXPECT_EQ(window->GetTimerIcon(), 1657u);
    // The program points at the window's own timer record and keeps no copy, so a change to that
    // record shows through both.
    EXPECT_EQ(window->m_pProgram->m_pOnOffTimer, &window->m_timerInfo);
}

// Each refused file gives its message and leaves an empty window, whatever
// it loaded before.
TEST_F(KivScheduleLoadTest, RefusedFilesResetTheWindow)
{
    std::vector<Entry> many;
    // Tab and hour both wrap: entry 3 gets tab 3 and 03:00:00, entry 24 gets tab 3 and 00:00:00.
    // The field width of 2 with a zero as fill keeps the hour at two digits.
    for (int i = 0; i < 25; ++i)
        many.push_back({QString::number(i % 7), QStringLiteral("%1:00:00").arg(i % 24, 2, 10, QChar('0')), 600,
                        "sun", {"a.png"}});
    std::vector<Entry> crowded{{"0", "08:00:00", 600, "sun", {}}};
    // 201 files is one more than the 200 named in the expected message.
    for (int i = 0; i < 201; ++i)
        crowded.front().files << QStringLiteral("f%1.png").arg(i);
    const QByteArray good = FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}}});
    const QString notSchedule = GetLangString(4116);
    // The contents limit has a message of its own; the other refusals share one. In the overlap
    // case 08:30 falls inside 08:00 to 09:00, and in the case past the day 23:00 plus 7200 s would
    // end at 25:00.
    const struct {
        const char* what;
        QByteArray text;
        QString message;
    } cases[] = {
        {"201 contents", FixtureText(crowded), ReplaceCountPlaceholder(GetLangString(4144), 200)},
        {"25 entries", FixtureText(many), notSchedule},
        {"bad repeat", FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}, "weekly"}}), notSchedule},
        {"truncated", good.left(good.size() / 2), notSchedule},
        {"not a schedule", "<?xml version=\"1.0\"?><content><PlayerType>VESTRAN</PlayerType></content>", notSchedule},
        {"overlap", FixtureText({{"0", "08:00:00", 3600, "sun", {"a.png"}}, {"0", "08:30:00", 600, "sun", {"b.png"}}}),
         notSchedule},
        {"past the day", FixtureText({{"0", "23:00:00", 7200, "sun", {"a.png"}}}), notSchedule},
        {"slot refused", FixtureText({{"0", "08:00:00", 600, "sun", {"a.png", "missing.lfd"}}}), notSchedule},
    };
    for (const auto& c : cases) {
        // A good file with two daily schedules goes in first, so IsReset fails if a refusal leaves
        // anything of it behind.
        Load(FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}}, {"2", "09:00:00", 600, "mon", {"b.png"}}}));
        ASSERT_EQ(window->GetDailyCount(), 2);
        boxes.messages.clear();
        Load(c.text);
        // Other messages may come along with the expected one, so it is looked for in the list
        // instead of compared with the whole list.
        EXPECT_TRUE(boxes.messages.contains(c.message)) << c.what << ": " << boxes.messages.join('|').toStdString();
        EXPECT_TRUE(IsReset()) << c.what;
        EXPECT_EQ(window->m_bLoading, 0) << c.what;
    }
    // Without this check the contents case could pass with the placeholder left unreplaced, since
    // both sides go through the same function.
    EXPECT_TRUE(ReplaceCountPlaceholder(GetLangString(4144), 200).contains("200"));
}

TEST_F(KivScheduleLoadTest, OpenedScheduleAsksNothingUntilEdited)
{
    const QString path = Write(FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}}}));
    int dialogs = 0;
    KivFileDialogRequest seen;
    // The hook stands in for the file dialog: it keeps the request for the checks below, counts
    // the calls and answers with the written file.
    KivSetFileDialogHook([&](const KivFileDialogRequest& request) {
        seen = request;
        ++dialogs;
        return QStringList{path};
    });
    SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_OPEN, 0);
    RunPosted();
    EXPECT_EQ(seen.initialFolder, GetDocumentsProductFolder() + "/User_Schedules");
    EXPECT_EQ(seen.filter, "Schedule Files (*.sch)|*.sch|");
    EXPECT_EQ(window->m_strFilePath, path);
    EXPECT_EQ(Range(0, 0), (TimeRange{H(8), H(8, 10)}));
    QString setting;
    ReadSettingString(QStringLiteral("LastOpenSchFile"), setting);
    // The setting holds the folder of the opened file, not its full path.
    EXPECT_EQ(setting, QDir::homePath());

    SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_HOME, 0);
    EXPECT_TRUE(boxes.messages.isEmpty()) << "only opened";
    EXPECT_EQ(frame.homes, 1);

    // This edit changes the first block from 08:00 to 08:10 into 10:00 to 11:00. From then on
    // opening asks first, and Cancel must keep the edit and not reach the dialog, so the count
    // stays at 1.
    ASSERT_TRUE(GiveRange(*window, {H(10), H(11)}));
    boxes.answer = IDCANCEL;
    SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_OPEN, 0);
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4120)}) << "edited";
    EXPECT_EQ(dialogs, 1) << "Cancel stays";
    EXPECT_EQ(Range(0, 0), (TimeRange{H(10), H(11)}));
}

} // namespace

namespace {

class KivScheduleImportTest : public KivScheduleLoadTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it creates the window that is given the drives
        // of the test tree.
        KivScheduleLoadTest::SetUp();
        window->SetDrives(tree.Drives());
    }
    void Put(const QString& relative, const QByteArray& bytes)
    {
        const QString path = stick + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A fatal assertion leaves only Put; the calling test goes on and then reports its own
        // failures as well.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Import()
    {
        SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_IMPORT, 0);
        RunPosted();
    }
    // The text returned for a file that cannot be opened keeps a missing copy distinct from an
    // empty one.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QString Contents() const { return GetDocumentsProductFolder() + "/Contents"; }

    // The tree must be declared before stick, whose initialiser asks it for a path.
    KivDriveTree tree;
    const QString stick = tree.Path("media/MY STICK");
    // Two entries of one name in two blocks; the first folder holds a further file.
    const QByteArray week = FixtureText({{"0", "08:00:00", 600, "sun", {"a.png"}}, {"1", "09:00:00", 600, "mon", {"a.png"}}});
};

TEST_F(KivScheduleImportTest, EachEntryKeepsItsOwnFolder)
{
    // This folder sorts before prog but holds no schedule, so the search has to go on to the next
    // one.
    Put("Schedules/0-empty/readme.txt", "not a schedule");
    Put("Schedules/prog/week.sch", week);
    // On the stick each entry has a folder named by its FileID. That keeps the two files called
    // a.png apart, and the copies under Contents use the same layout.
    Put("Contents/" + FixtureFileId(0) + "/a.png", "one");
    Put("Contents/" + FixtureFileId(0) + "/a.png.png", "preview");
    Put("Contents/" + FixtureFileId(1) + "/a.png", "two");
    Import();
    EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join('|').toStdString();
    ASSERT_EQ(window->GetDailyCount(), 2);
    const QString first = Contents() + '/' + FixtureFileId(0) + "/a.png";
    EXPECT_EQ(Slot(0, 0, 0)->GetPath(), first);
    EXPECT_EQ(Read(first), "one");
    EXPECT_EQ(Read(Slot(1, 0, 0)->GetPath()), "two");
    EXPECT_EQ(Read(first + ".png"), "preview") << "the folder's other files come along";
    EXPECT_EQ(Read(Contents() + "/week.sch"), week);
    EXPECT_EQ(window->m_strSourceDrive, stick + '/');
    EXPECT_EQ(window->m_bImport, 1);
    // An import leaves no file path, although the schedule file itself was copied to Contents.
    // Leaving for the home screen therefore asks first, unlike after opening a file.
    EXPECT_TRUE(window->m_strFilePath.isEmpty());

    boxes.answer = IDCANCEL;
    SendMessage(window.get(), WM_COMMAND, CKivSchedule::IDC_HOME, 0);
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4120)}) << "an import is not saved";
}

TEST_F(KivScheduleImportTest, EntriesLeavingTheStickFolderCopyNothing)
{
    const QString id = FixtureFileId(0);
    // Each case swaps one part of an entry's path for one with .. in it. With the name changed,
    // the path would climb from the entry's own folder up to Contents.
    const struct {
        const char* what;
        QByteArray from;
        QByteArray to;
    } cases[] = {{"name", "[a.png]", "[../a.png]"}, {"FileID", id.toUtf8(), "../../Schedules/prog"}};
    for (const auto& c : cases) {
        // Contents is emptied so that the listing below shows only what this case has copied.
        QDir(Contents()).removeRecursively();
        // replace changes the array in place, so it works on a copy and the next case starts from
        // the unchanged text.
        Put("Schedules/prog/week.sch", QByteArray(week).replace(c.from, c.to));
        Put("Contents/" + id + "/a.png", "one");
        boxes.messages.clear();
        Import();
        EXPECT_EQ(boxes.messages, QStringList{GetLangString(4213)}) << c.what;
        EXPECT_TRUE(IsReset()) << c.what;
        // The schedule file is the one thing left, so it is copied before the entries are refused,
        // and the reset does not remove it.
        EXPECT_EQ(QDir(Contents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"week.sch"})
            << c.what;
    }
}

// Any copy that fails ends the import: a file missing on the stick, or one
// that cannot be written here (a folder stands in its place).
TEST_F(KivScheduleImportTest, FailedCopiesEndTheImport)
{
    const QString first = Contents() + '/' + FixtureFileId(0);
    // The first case must stay first: it relies on the second entry's file not being on the stick,
    // and the later cases put it there without removing it.
    const struct {
        const char* what;
        QString blocked;
    } cases[] = {{"missing on the stick", QString()},
                 {"the entry's file", first + "/a.png"},
                 {"a further file", first + "/a.png.png"}};
    for (const auto& c : cases) {
        // This removes the copies of the case before and also the folder that stood in the way of
        // a file.
        QDir(Contents()).removeRecursively();
        Put("Schedules/prog/week.sch", week);
        Put("Contents/" + FixtureFileId(0) + "/a.png", "one");
        Put("Contents/" + FixtureFileId(0) + "/a.png.png", "preview");
        if (!c.blocked.isEmpty()) {
            Put("Contents/" + FixtureFileId(1) + "/a.png", "two");
            // Creating x below the path turns the path itself into a folder that is not empty, so
            // no file can be written under that name.
            QDir().mkpath(c.blocked + "/x");
        }
        boxes.messages.clear();
        Import();
        EXPECT_EQ(boxes.messages, QStringList{GetLangString(4213)}) << c.what;
        EXPECT_TRUE(IsReset()) << c.what;
    }
}

TEST_F(KivScheduleImportTest, SearchTellsWhatItMet)
{
    // The tree has sticks, but this test puts no schedule on them, which gives another message
    // than having no stick at all.
    Import();
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4123)}) << "sticks without a schedule";

    // Folders that do not exist leave the search without a stick. The answer must be Cancel, as
    // that is what ends this search.
    window->SetDrives(CKivDrives("/nonexistent", "/nonexistent", "/nonexistent"));
    boxes.messages.clear();
    boxes.answer = IDCANCEL;
    Import();
    EXPECT_EQ(boxes.messages, QStringList{GetLangString(4122)}) << "no stick; Cancel ends the search";
    // The comparison above would also hold if both texts were empty, so the text itself is
    // checked.
    EXPECT_FALSE(GetLangString(4122).isEmpty());
    EXPECT_TRUE(IsReset());
}

TEST(FindScheduleFiles, FirstScheduleBelowTheFolderInNameOrder)
{
    QTemporaryDir dir;
    const auto put = [&](const QString& relative) {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
        // Opening for writing creates an empty file, closed when the temporary is destroyed. The
        // search thus has to go by name, as there is no content to recognise.
        QFile(dir.filePath(relative)).open(QIODevice::WriteOnly);
    };
    // A folder without any schedule gives an empty path.
    EXPECT_EQ(CKivSchedule::FindScheduleFiles(dir.path() + "/*.*"), QString());
    QDir(dir.path()).mkpath("a-empty");
    put("b/notes.txt");
    // The extension matches in capitals too. Folders a-empty and b are passed over because they
    // hold no schedule, and c comes before d.
    put("c/WEEK.SCH");
    put("d/other.sch");
    EXPECT_EQ(CKivSchedule::FindScheduleFiles(dir.path() + "/*.*"), dir.filePath("c/WEEK.SCH"));
    // A schedule lying directly in the searched folder counts as well, and this name sorts before
    // a-empty, so it replaces the earlier result.
    put("0.sch");
    EXPECT_EQ(CKivSchedule::FindScheduleFiles(dir.path() + "/*.*"), dir.filePath("0.sch"));
}

} // namespace
