#include <gtest/gtest.h>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <unistd.h>
#include "ControlsTestSupport.h"
#include "KivContentFixture.h"
#include "KivTestClips.h"
#include "MediaBrowserTestSupport.h"
#include "ScheduleTestSupport.h"
#include "controls/KivComboBox.h"
#include "controls/KivMessageBox.h"
#include "controls/KivTransArrow.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/schedule/KivScheduleModel.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/schedule/KivDragContentWnd.h"
#include "screens/schedule/KivDragSource.h"
#include "screens/schedule/KivEditTimeControl.h"
#include "screens/schedule/KivScheduleContentWndHolder.h"
#include "screens/schedule/KivScheduleTemplateWnd.h"
#include "screens/schedule/KivSchedulerContentWnd.h"
#include "screens/schedule/KivTemplateWnd.h"

namespace {

using Holder = CKivScheduleContentWndHolder;
using Slot = CKivSchedulerContentWnd;

class PlaylistTest : public MediaFolderTest {
protected:
    void SetUp() override
    {
        MediaFolderTest::SetUp();
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            messages << box.m_strMessage;
            return answer;
        });
        window = std::make_unique<CKivSchedule>(nullptr, frame, state);
        window->setGeometry(0, 0, 1024, 701);
        window->show();
        RunPosted();
    }
    void TearDown() override
    {
        window.reset();
        CKivMessageBox::SetTestHook({});
        KivSetFileDialogHook({});
    }

    CKivSchedulerContentObject& Block(int i = 0) { return *window->CurrentRow()->GetBlock(i); }
    Holder& Panel(int i = 0) { return *Block(i).GetPlaylist(); }
    std::vector<CKivScheduleContent*>& Model(int i = 0) { return Block(i).m_pFrameSchedule->m_playlist.m_contents; }

    LRESULT Add(const QString& path, int kind, int block = 0)
    {
        CKivScheduleTemplateObject carrier(path, kind);
        const LRESULT result = SendMessage(&Panel(block), WM_KIV_ADD_CONTENT, reinterpret_cast<WPARAM>(&carrier), 0);
        RunPosted();
        return result;
    }

    void Drop(QWidget* target, const QMimeData& data, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &drop);
        RunPosted();
    }

    static QMimeData* Files(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    // A listed picture as the browser lists it.
    void ListPicture(const QString& name)
    {
        auto item = std::make_unique<MediaFolderItem>();
        item->m_strPath = Picture(name);
        item->m_nKind = MediaFolderItem::Image;
        item->m_thumbnail = QImage(124, 70, QImage::Format_RGB32);
        state.m_mediaFolderItems.push_back(std::move(item));
    }

    // Texts that only the language file has (4144) are then not empty.
    void LoadEnglish()
    {
        state.m_pLanguage->m_strFileName = QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml");
        state.m_pLanguage->Load();
        ASSERT_FALSE(GetLangString(4144).isEmpty());
    }

    // count copies of one picture in block 0 of the current daily schedule.
    void FillBlock(int count)
    {
        const QString picture = Picture("fill.png");
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(Add(picture, Slot::Picture), 0) << i;
    }

    QStringList SlotNames(int block = 0)
    {
        QStringList names;
        for (int i = 0; i < Panel(block).GetSlotCount(); ++i)
            names << Panel(block).GetSlot(i)->GetName();
        return names;
    }

    FakeFrame frame;
    std::unique_ptr<CKivSchedule> window;
    QStringList messages;
    int answer = IDOK;
};

TEST_F(PlaylistTest, FirstContentTimesTheBlockAndShowsTheCompactArea)
{
    Holder& panel = Panel();
    EXPECT_FALSE(panel.GetArea(Holder::IDC_ADD_AREA)->isVisibleTo(&panel));
    EXPECT_TRUE(panel.GetArea(Holder::IDC_CONTENT_AREA)->isVisibleTo(&panel));
    EXPECT_TRUE(panel.GetArea(Holder::IDC_INPUT_AREA)->isVisibleTo(&panel));

    EXPECT_EQ(Add(Picture("a.png"), Slot::Picture), 0);
    EXPECT_EQ(Block().GetRange(), (TimeRange{0, 60}));
    EXPECT_EQ(KivControlId(panel.GetSlot(0)), 6501);
    EXPECT_EQ(panel.GetSlot(0)->m_pContent->m_nDuration, 5);
    ASSERT_EQ(Model().size(), 1u);
    EXPECT_EQ(Model()[0], panel.GetSlot(0)->m_pContent.get());
    EXPECT_TRUE(panel.GetArea(Holder::IDC_ADD_AREA)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.GetArea(Holder::IDC_CONTENT_AREA)->isVisibleTo(&panel));
    EXPECT_EQ(window->CountContents(1), 1);
}

TEST_F(PlaylistTest, SecondSlotBringsSwapButtonSeparatorHeightAndScrollsDown)
{
    Add(Picture("a.png"), Slot::Picture);
    Slot* first = Panel().GetSlot(0);
    EXPECT_FALSE(first->GetField(Slot::Seconds)->isEnabled()) << "one picture is locked";
    EXPECT_TRUE(first->m_bSingleSlot);

    Add(Picture("b.png"), Slot::Picture);
    Holder& panel = Panel();
    CKivSkinButton* swap = panel.GetSwapButton(0);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(KivControlId(swap), 10101);
    EXPECT_GT(panel.ScrollY(), 0);
    EXPECT_EQ(swap->pos() + QPoint(0, panel.ScrollY()), QPoint(131, 87));
    EXPECT_EQ(panel.Separators(), std::vector<int>{96});
    EXPECT_EQ(panel.ContentHeight(), 291);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(panel.GetSlot(i)->GetField(Slot::Seconds)->isEnabled());
        EXPECT_FALSE(panel.GetSlot(i)->m_bSingleSlot);
    }
}

TEST_F(PlaylistTest, VideoFieldsStayDisabledAndShowTheHours)
{
    const QString clip = Path("clip.mp4");
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(clip));
    Add(clip, Slot::Video);
    Add(Picture("a.png"), Slot::Picture);
    Slot* video = Panel().GetSlot(0);
    EXPECT_TRUE(video->GetField(Slot::Hours)->isVisibleTo(video));
    for (const auto field : {Slot::Hours, Slot::Minutes, Slot::Seconds})
        EXPECT_FALSE(video->GetField(field)->isEnabled());
    EXPECT_EQ(video->VideoLength(), 3.0);
    EXPECT_EQ(video->m_pContent->m_nDuration, 5) << "the floor holds for videos too";
    EXPECT_EQ(video->GetName(), QStringLiteral("clip"));
}

TEST_F(PlaylistTest, DeletingTheMiddleSlotCloseUpTheKeys)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        Add(Picture(name), Slot::Picture);
    Holder& panel = Panel();
    answer = IDCANCEL;
    EXPECT_EQ(SendMessage(&panel, WM_KIV_DELETE_CONTENT, reinterpret_cast<WPARAM>(panel.GetSlot(1)), 0), 1);
    EXPECT_EQ(messages.value(0), GetLangString(4136));
    EXPECT_EQ(panel.GetSlotCount(), 3);

    answer = IDOK;
    EXPECT_EQ(SendMessage(&panel, WM_KIV_DELETE_CONTENT, reinterpret_cast<WPARAM>(panel.GetSlot(1)), 0), 0);
    RunPosted();
    EXPECT_EQ(SlotNames(), (QStringList{"a.png", "c.png"}));
    EXPECT_NE(panel.GetSwapButton(0), nullptr);
    EXPECT_EQ(panel.GetSwapButton(1), nullptr);
    EXPECT_EQ(panel.GetSlot(2), nullptr);
    ASSERT_EQ(Model().size(), 2u);
    EXPECT_EQ(Model()[1], panel.GetSlot(1)->m_pContent.get());
}

TEST_F(PlaylistTest, AnEmptiedBlockKeepsNoSlotOrEntry)
{
    Add(Picture("a.png"), Slot::Picture);
    Add(Picture("b.png"), Slot::Picture);
    Block().MakeEmpty();
    EXPECT_EQ(Panel().GetSlotCount(), 0);
    EXPECT_TRUE(Model().empty());
    EXPECT_EQ(Panel().GetSwapButton(0), nullptr);
    EXPECT_TRUE(Panel().GetArea(Holder::IDC_CONTENT_AREA)->isVisibleTo(&Panel()));
    EXPECT_EQ(Add(Picture("c.png"), Slot::Picture), 0);
    EXPECT_EQ(Model().size(), 1u);
}

TEST_F(PlaylistTest, SwapExchangesSlotsAndPlayOrder)
{
    Add(Picture("a.png"), Slot::Picture);
    Add(Picture("b.png"), Slot::Picture);
    SendMessage(&Panel(), WM_COMMAND, 10101, 0);
    EXPECT_EQ(SlotNames(), (QStringList{"b.png", "a.png"}));
    EXPECT_EQ(Model()[0], Panel().GetSlot(0)->m_pContent.get());
    EXPECT_LT(Panel().GetSlot(0)->y(), Panel().GetSlot(1)->y());
}

TEST_F(PlaylistTest, DurationsHaveAFiveSecondFloor)
{
    Add(Picture("a.png"), Slot::Picture);
    Add(Picture("b.png"), Slot::Picture);
    const struct {
        const char* minutes;
        const char* seconds;
        const char* shown;
        int stored;
    } cases[] = {{"00", "03", "05", 5}, {"01", "03", "03", 63}, {"00", "05", "05", 5}};
    for (const auto& c : cases) {
        Slot* slot = Panel().GetSlot(0);
        slot->GetField(Slot::Minutes)->SetTime(QString::fromLatin1(c.minutes), false);
        slot->GetField(Slot::Seconds)->SetTime(QString::fromLatin1(c.seconds), false);
        SendMessage(&Panel(), WM_KIV_TIME_CHANGED, 0, 0);
        EXPECT_EQ(slot->GetField(Slot::Seconds)->GetFieldText(), QString::fromLatin1(c.shown))
            << c.minutes << ":" << c.seconds;
        EXPECT_EQ(slot->m_pContent->m_nDuration, c.stored);
    }
}

TEST_F(PlaylistTest, InputSourceIsTheOnlySlotAndItsDeleteShowsTheAreasAgain)
{
    Holder& panel = Panel();
    MouseClick(panel.GetArea(Holder::IDC_INPUT_AREA), QPoint(40, 30));
    ASSERT_EQ(panel.GetSlotCount(), 1);
    Slot* slot = panel.GetSlot(0);
    EXPECT_EQ(slot->Kind(), Slot::InputSource);
    EXPECT_NE(slot->m_pHWControl, nullptr);
    EXPECT_FALSE(slot->acceptDrops());
    for (int id : {Holder::IDC_ADD_AREA, Holder::IDC_CONTENT_AREA, Holder::IDC_INPUT_AREA})
        EXPECT_FALSE(panel.GetArea(id)->isVisibleTo(&panel));

    SendMessage(&panel, WM_KIV_DELETE_CONTENT, reinterpret_cast<WPARAM>(slot), 1);
    EXPECT_EQ(panel.GetSlotCount(), 0);
    EXPECT_TRUE(panel.GetArea(Holder::IDC_CONTENT_AREA)->isVisibleTo(&panel));
    EXPECT_TRUE(panel.GetArea(Holder::IDC_INPUT_AREA)->isVisibleTo(&panel));
}

TEST_F(PlaylistTest, InputListFollowsTheLocationAndKeepsAStoredUnknownSource)
{
    state.m_nLocation = 1;
    auto control = std::make_unique<CKivHWControl>();
    control->m_controlItem.SetInputSource(QStringLiteral("HDMI3"));
    CKivScheduleTemplateObject carrier;
    ASSERT_EQ(SendMessage(&Panel(), WM_KIV_ADD_INPUT_SOURCE, reinterpret_cast<WPARAM>(&carrier),
                          reinterpret_cast<LPARAM>(control.release())),
              0);
    Slot* slot = Panel().GetSlot(0);
    CKivComboBox* combo = slot->GetInputCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(KivControlId(combo), 9960);
    EXPECT_EQ(combo->GetCount(), 5);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(slot->m_pHWControl->m_controlItem.GetInputSource(), QStringLiteral("HDMI3"));
}

TEST_F(PlaylistTest, TileOnAnAreaMakesABrowserSlotOnlyWhileTheTileLives)
{
    ListPicture("listed.png");
    auto* tile = new CKivScheduleTemplateObject(0);
    tile->Create(window.get(), state, 5101);
    QMimeData live;
    live.setData(KIV_TILE_MIME_TYPE, KivTilePayload(tile->DragId()));
    QMimeData foreign;
    foreign.setData(KIV_TILE_MIME_TYPE, QByteArray::number(::getpid() + 1) + ":" + QByteArray::number(tile->DragId()));

    QWidget* area = Panel().GetArea(Holder::IDC_CONTENT_AREA);
    Drop(area, foreign);
    EXPECT_EQ(Panel().GetSlotCount(), 0);
    Drop(area, live);
    ASSERT_EQ(Panel().GetSlotCount(), 1);
    EXPECT_EQ(Panel().GetSlot(0)->Kind(), Slot::FromList);
    EXPECT_EQ(Panel().GetSlot(0)->GetName(), QStringLiteral("listed.png"));
    EXPECT_TRUE(Panel().HasOnlyBrowserItems());

    const QByteArray dead = KivTilePayload(tile->DragId());
    delete tile;
    QMimeData gone;
    gone.setData(KIV_TILE_MIME_TYPE, dead);
    Drop(Panel().GetArea(Holder::IDC_ADD_AREA), gone);
    EXPECT_EQ(Panel().GetSlotCount(), 1);
}

TEST_F(PlaylistTest, ChosenFilesAreWalkedWithTheirNotices)
{
    const QString longName = QString(66, QLatin1Char('n')) + QStringLiteral(".txt");
    QFile(Path(longName)).open(QIODevice::WriteOnly);
    const QStringList chosen{Picture("a.png"), Path(longName), Picture("big.png", 4200, 4000), Picture("c.png")};
    KivSetFileDialogHook([&](const KivFileDialogRequest& request) {
        EXPECT_EQ(request.mode, KivFileDialogRequest::OpenMany);
        return chosen;
    });
    MouseClick(Panel().GetArea(Holder::IDC_CONTENT_AREA), QPoint(40, 30));
    EXPECT_EQ(SlotNames(), (QStringList{"a.png", "c.png"}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QString(60, QLatin1Char('n')) + QStringLiteral("...\n") + GetLangString(4055));
    EXPECT_EQ(messages[1], FormatImageSizeError());
    QString folder;
    ReadSettingString(QStringLiteral("LastOpenAddImage"), folder);
    EXPECT_EQ(folder, dir.path());
    EXPECT_FALSE(window->IsBatchAdd());
}

TEST_F(PlaylistTest, DroppedFilesAreAllAdded)
{
    const QStringList files{Picture("a.png"), Picture("b.png"), Picture("c.png")};
    std::unique_ptr<QMimeData> data(Files(files));
    Drop(Panel().GetArea(Holder::IDC_CONTENT_AREA), *data);
    EXPECT_EQ(SlotNames(), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(PlaylistTest, ADropPastTheContentLimitAddsNothing)
{
    Add(Picture("a.png"), Slot::Picture);
    QStringList files;
    for (int i = 0; i < CKivSchedule::kMaxContents; ++i)
        files << Path(QStringLiteral("p%1.png").arg(i));
    std::unique_ptr<QMimeData> data(Files(files));
    Drop(Panel().GetArea(Holder::IDC_ADD_AREA), *data);
    EXPECT_EQ(Panel().GetSlotCount(), 1);
    EXPECT_EQ(messages, QStringList{ReplaceCountPlaceholder(GetLangString(4144), 200)});
}

TEST_F(PlaylistTest, AnEmptyBlockOfAFullDayTakesNoContent)
{
    ASSERT_TRUE(GiveRange(*window, {0, 23 * 60 + 40}));
    EXPECT_EQ(Add(Picture("a.png"), Slot::Picture, 1), 1);
    EXPECT_EQ(Panel(1).GetSlotCount(), 0);
    EXPECT_EQ(messages, QStringList{GetLangString(4223)});
}

TEST_F(PlaylistTest, FirstContentsTimeTheirBlocksOneAfterAnother)
{
    CKivScheduleContentObjHolder& row = *window->CurrentRow();
    const QString picture = Picture("a.png");
    EXPECT_EQ(Add(picture, Slot::Picture), 0);
    EXPECT_EQ(Add(picture, Slot::Picture), 0);
    EXPECT_EQ(Block(0).GetRange(), (TimeRange{0, 60})) << "a further content keeps the range";
    EXPECT_EQ(row.GetBlockCount(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(window->GetRightArrow()->isVisibleTo(window.get())) << i;
        EXPECT_EQ(Add(picture, Slot::Picture, i), 0);
        EXPECT_EQ(Block(i).GetRange(), (TimeRange{60 * i, 60 * i + 60}));
        EXPECT_TRUE(Block(i).m_btnDelete.isVisibleTo(&Block(i)));
        EXPECT_TRUE(Block(i).m_btnCopy.isVisibleTo(&Block(i)));
        EXPECT_FALSE(Block(i + 1).m_btnDelete.isVisibleTo(&Block(i + 1)));
    }
    EXPECT_EQ(row.GetBlockCount(), 4);
    EXPECT_TRUE(window->GetRightArrow()->isVisibleTo(window.get())) << "four blocks";
    const RECT& selection = window->GetTimeSelection(0);
    EXPECT_EQ(selection.left, TimeBlockRules::RangeStartX(120));
    EXPECT_EQ(selection.right, TimeBlockRules::RangeEndX(180));
    EXPECT_EQ(selection.top, 162);
    EXPECT_EQ(window->m_bSelectionShown, 1);

    // Late in the day the block gets the hour that is left, or half an hour.
    ASSERT_TRUE(GiveRange(*window, {180, 23 * 60}));
    EXPECT_EQ(Add(picture, Slot::Picture, 4), 0);
    EXPECT_EQ(Block(4).GetRange(), (TimeRange{23 * 60, 24 * 60}));
    SelectTab(*window, 1);
    ASSERT_TRUE(GiveRange(*window, {0, 23 * 60 + 20}));
    EXPECT_EQ(Add(picture, Slot::Picture, 1), 0);
    EXPECT_EQ(Block(1).GetRange(), (TimeRange{23 * 60 + 20, 23 * 60 + 50}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(PlaylistTest, TheBlockLimitTakesTheFirstContentBackWithTheSpinnerOutOfSight)
{
    for (int h = 0; h < 24; ++h)
        ASSERT_TRUE(GiveRange(*window, {60 * h, 60 * h + 50})) << h;
    SelectTab(*window, 1);
    ASSERT_EQ(window->GetCurrentTab(), 1);
    CKivDragContentWnd* area = Panel().GetArea(Holder::IDC_CONTENT_AREA);
    QList<double> opacity;
    CKivMessageBox::SetTestHook([&](const CKivMessageBox& box) {
        messages << box.m_strMessage;
        opacity << area->Spinner().windowOpacity();
        return IDOK;
    });
    std::unique_ptr<QMimeData> data(Files({Picture("a.png")}));
    Drop(area, *data);
    EXPECT_EQ(messages, QStringList{BlockLimitText()});
    EXPECT_EQ(opacity, QList<double>{0.0}) << "the limit box is not behind the spinner";
    EXPECT_EQ(Panel().GetSlotCount(), 0);
    EXPECT_TRUE(Model().empty());
    EXPECT_EQ(Block().GetRange(), TimeRange{});
    EXPECT_EQ(window->CurrentRow()->GetBlockCount(), 1);
    EXPECT_TRUE(area->isVisibleTo(&Panel()));
    EXPECT_FALSE(Panel().GetArea(Holder::IDC_ADD_AREA)->isVisibleTo(&Panel()));
    EXPECT_EQ(window->CountContents(1), 0);
}

TEST_F(PlaylistTest, TheContentLimitCountsEveryDailySchedule)
{
    LoadEnglish();
    FillBlock(196);
    SelectTab(*window, 1);
    FillBlock(1);
    ASSERT_EQ(window->CountContents(1), 197);
    EXPECT_EQ(SendMessage(window.get(), WM_KIV_ADD_CONTENTS_QUERY, 3, 0), 0);
    EXPECT_EQ(SendMessage(window.get(), WM_KIV_ADD_CONTENTS_QUERY, 5, 0), 2);
    EXPECT_EQ(messages, QStringList{ReplaceCountPlaceholder(GetLangString(4144), 200)});
    window->m_bBatchAdd = 1;
    EXPECT_EQ(SendMessage(window.get(), WM_KIV_ADD_CONTENTS_QUERY, 5, 0), 2);
    EXPECT_EQ(messages.size(), 1) << "none while a batch adds";
}

TEST_F(PlaylistTest, ThreeFilesAt199AreDroppedNoneAndChosenOne)
{
    LoadEnglish();
    FillBlock(199);
    const QStringList files{Picture("a.png"), Picture("b.png"), Picture("c.png")};
    const QString limit = ReplaceCountPlaceholder(GetLangString(4144), 200);
    CKivDragContentWnd* area = Panel().GetArea(Holder::IDC_ADD_AREA);
    std::unique_ptr<QMimeData> data(Files(files));
    Drop(area, *data);
    EXPECT_EQ(Panel().GetSlotCount(), 199);
    EXPECT_EQ(messages, QStringList{limit});

    messages.clear();
    KivSetFileDialogHook([&](const KivFileDialogRequest&) { return files; });
    MouseClick(area, QPoint(40, 30));
    EXPECT_EQ(Panel().GetSlotCount(), 200);
    EXPECT_EQ(Panel().GetSlot(199)->GetName(), QStringLiteral("a.png"));
    EXPECT_EQ(messages, QStringList{limit}) << "one notice, after the first file";
    EXPECT_FALSE(window->IsBatchAdd());

    // The panel asks too: a content or an input source past the limit is refused with its result.
    messages.clear();
    EXPECT_EQ(Add(Picture("a.png"), Slot::Picture), 2);
    CKivScheduleTemplateObject source;
    EXPECT_EQ(SendMessage(&Panel(1), WM_KIV_ADD_INPUT_SOURCE, reinterpret_cast<WPARAM>(&source), 0), -1);
    EXPECT_EQ(Panel().GetSlotCount(), 200);
    EXPECT_EQ(Panel(1).GetSlotCount(), 0);
    EXPECT_EQ(messages, (QStringList{limit, limit}));
}

TEST_F(PlaylistTest, FilesDroppedLateInTheDayAreAllAdded)
{
    ASSERT_TRUE(GiveRange(*window, {0, 22 * 60 + 40}));
    std::unique_ptr<QMimeData> data(Files({Picture("a.png"), Picture("b.png"), Picture("c.png")}));
    Drop(Panel(1).GetArea(Holder::IDC_CONTENT_AREA), *data);
    EXPECT_EQ(SlotNames(1), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(Block(1).GetRange(), (TimeRange{22 * 60 + 40, 23 * 60 + 40}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(PlaylistTest, DropOnASlotReplacesOnlyWithOneAcceptableFile)
{
    Add(Picture("a.png"), Slot::Picture);
    Slot* slot = Panel().GetSlot(0);
    std::unique_ptr<QMimeData> two(Files({Picture("b.png"), Picture("c.png")}));
    Drop(slot, *two);
    EXPECT_EQ(messages.value(0), GetLangString(4135));
    EXPECT_EQ(slot->GetName(), QStringLiteral("a.png"));

    messages.clear();
    std::unique_ptr<QMimeData> one(Files({Content("show.lfd", true)}));
    Drop(slot, *one);
    EXPECT_EQ(messages.value(0), GetLangString(4352));
    EXPECT_EQ(slot->Kind(), Slot::Content);
    EXPECT_EQ(slot->m_pContent->m_nDuration, 600);
    EXPECT_EQ(slot->m_pContent->m_file.GetFilePath(), Path("show.lfd"));
}

TEST_F(PlaylistTest, ChangeByDialogTakesOnlyAFileThatPassesItsCheck)
{
    Add(Picture("a.png"), Slot::Picture);
    Slot* slot = Panel().GetSlot(0);
    QString chosen = Content("other.lfd", true, QStringLiteral("OTHER"));
    KivSetFileDialogHook([&](const KivFileDialogRequest&) { return QStringList{chosen}; });
    SendMessage(slot, WM_COMMAND, Slot::IDC_CHANGE, 0);
    EXPECT_EQ(messages, QStringList{GetLangString(4108)}) << "a foreign content, though it has a preview";
    EXPECT_EQ(slot->Kind(), Slot::Picture);
    EXPECT_EQ(slot->m_pContent->m_file.GetFilePath(), Path("a.png"));

    messages.clear();
    chosen = Content("show.lfd", false);
    SendMessage(slot, WM_COMMAND, Slot::IDC_CHANGE, 0);
    RunPosted();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(slot->Kind(), Slot::Content);
    EXPECT_EQ(slot->GetName(), QStringLiteral("show.lfd"));
    EXPECT_EQ(slot->m_pContent->m_nDuration, 600);
    EXPECT_EQ(slot->m_pContent->m_file.GetFilePath(), chosen);
    EXPECT_EQ(Model(), std::vector<CKivScheduleContent*>{slot->m_pContent.get()});
}

TEST_F(PlaylistTest, DuplicateCopiesEverySlotWithItsDuration)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        Add(Picture(name), Slot::Picture);
    Slot* second = Panel().GetSlot(1);
    second->GetField(Slot::Minutes)->SetTime(QStringLiteral("02"), false);
    second->GetField(Slot::Seconds)->SetTime(QStringLiteral("30"), false);
    SendMessage(&Panel(), WM_KIV_TIME_CHANGED, 0, 0);
    EXPECT_EQ(window->CountContents(1), 3);

    SendMessage(&Block(0), WM_COMMAND, CKivSchedulerContentObject::IDC_COPY, 0);
    RunPosted();
    ASSERT_GE(window->CurrentRow()->GetBlockCount(), 2);
    EXPECT_EQ(SlotNames(1), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(Panel(1).GetSlot(1)->m_pContent->m_nDuration, 150);
    EXPECT_EQ(Block(1).GetRange(), (TimeRange{60, 120}));
    EXPECT_EQ(Model(1).size(), 3u);
    EXPECT_EQ(window->CountContents(1), 6);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST(SlotMedia, RefusedFilesLeaveMessages)
{
    QTemporaryDir dir;
    const QString big = dir.filePath("big.png");
    KivContentFixture::MakePicture(big, 64, 36, Qt::red);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(21 * 1024 * 1024, '\0'));
    file.close();
    const QString broken = dir.filePath("broken.jpg");
    QFile(broken).open(QIODevice::WriteOnly);
    const QString wide = dir.filePath("wide.mp4");
    ASSERT_TRUE(KivTestClips::MakeSolid(wide, 1922, 1080, 0.5, {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    const QString foreign = dir.filePath("other.lfd");
    QFile other(foreign);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<Content><PlayerType>OTHER</PlayerType></Content>");
    other.close();

    const struct {
        QString path;
        int kind;
        QString message;
    } cases[] = {{big, Slot::Picture, FormatImageSizeError()},
                 {broken, Slot::Picture, GetLangString(4055)},
                 {wide, Slot::Video, FormatVideoResolutionError(1922, 1080)},
                 {foreign, Slot::Content, GetLangString(4108)}};
    for (const auto& c : cases) {
        KivSlotMedia media;
        QString message;
        EXPECT_FALSE(KivLoadSlotMedia(c.path, c.kind, false, media, message)) << c.path.toStdString();
        EXPECT_EQ(message, c.message) << c.path.toStdString();
    }
}

TEST(SlotMedia, NamesAreCutToTheSlotsWidth)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("A rather long content name.lfd");
    for (const int width : {Slot::kNameWidth, Slot::kHoverNameWidth}) {
        const QString shown = KivShortenSlotName(name, width, metrics);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width - 2);
    }
    EXPECT_EQ(KivShortenSlotName(QStringLiteral("a.png"), Slot::kNameWidth, metrics), QStringLiteral("a.png"));
}

} // namespace
