/*
 * Tests the thumbnail strip, first its static geometry functions and then a live strip inside a
 * spy owner. Mouse input turns into selection, add and move messages to the owner, while the
 * strip's own arrays and scroll offset are read directly. Geometry works in content coordinates,
 * so a test that aims at a slot of a scrolled strip has to take ScrollX off the point. A drag over
 * several slots is checked as a chain of moves between neighbours.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include "KivTestClips.h"
#include "MediaTestSupport.h"
#include "core/KivAppState.h"
#include "platform/KivWindow.h"
#include "screens/template/KivContentListWnd.h"

namespace {

class MediaStripTest : public ::testing::Test {
protected:
    // Called by each test instead of a SetUp, because the mode, photo or video, differs between
    // them. Events are processed at the end so that showing and layout are done before positions
    // are read.
    void Make(int mode)
    {
        owner.resize(400, 200);
        strip = new CKivContentListContainer(&owner, mode);
        strip->Create(&owner, WS_CHILD | WS_VISIBLE, 2);
        strip->setGeometry(0, 0, 328, 94);
        owner.show();
        list = strip->List();
        list->ResetItems();
        QApplication::processEvents();
    }
    void FillPictures(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The paths are kept in slot order, so a test can tell after a move which picture went
            // where.
            paths << MakePicture(dir, QStringLiteral("p%1.png").arg(i), 40 + i, 30, QColor(10 * i, 90, 160));
            list->SetImageItem(i, paths.last(), 0, {});
        }
    }
    // In content coordinates; it can be used as a mouse position as it stands only while the strip
    // is not scrolled.
    static QPoint Centre(int slot) { return CKivContentListWnd::PictureRect(slot).ToQRect().center(); }
    // Gives each move as from and to, in the order sent.
    std::vector<std::pair<int, int>> Moves() const
    {
        std::vector<std::pair<int, int>> moves;
        for (const SpyMessage& m : owner.Of(WM_KIV_STRIP_MOVED))
            moves.emplace_back(int(m.wParam), int(m.lParam));
        return moves;
    }

    // The order matters: install is built from state, and members are destroyed in reverse, so
    // state outlives both it and the widgets.
    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    SpyOwner owner;
    CKivContentListContainer* strip = nullptr;
    CKivContentListWnd* list = nullptr;
    QStringList paths;
};

} // namespace

TEST(MediaStrip, ScrollPositionOfEachSlot)
{
    // Slots lie 64 apart. Up to slot 3 the position is 64 times the index; from slot 4 on it is
    // 191 less, so 4 gives 256 - 191 = 65 and 10 gives 449. Slot 19 would give 1025 but is held at
    // 961.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 64}, {3, 192}, {4, 65}, {10, 449}, {18, 961}, {19, 961}};
    for (const auto& [index, want] : cases)
        EXPECT_EQ(CKivContentListWnd::ScrollPosFor(index), want) << index;
}

TEST(MediaStrip, HitTestsInContentCoordinatesWithGapsByDirection)
{
    struct Case {
        QPoint pt;
        int hit;
        int dropRight; // drag moved right (start x 0)
        int dropLeft;  // drag moved left (start x 5000)
    };
    // Slot 0 ends at x 60 and slot 1 begins after x 70. In between HitTest finds nothing, but a
    // drop takes the slot the drag has already passed: at x 65 that is 0 when moving right and 1
    // when moving left. Beyond the ends the same rule gives a slot in one direction only: x 3
    // counts as slot 0 for a drag to the left, x 1280 as slot 19 for a drag to the right.
    const Case cases[] = {
        {{7, 10}, 0, 0, 0},     {{60, 48}, 0, 0, 0},     {{61, 20}, -1, 0, 0},  {{65, 20}, -1, 0, 1},
        {{70, 20}, -1, 1, 1},   {{3, 20}, -1, -1, 0},    {{202, 20}, 3, 3, 3},  {{1280, 20}, -1, 19, -1},
        {{100, 50}, -1, -1, -1}, {{1250, 20}, 19, 19, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKivContentListWnd::HitTest(c.pt), c.hit) << c.pt.x();
        // The start x matters here just for the direction: 0 lies left of all the points and 5000
        // right of them.
        EXPECT_EQ(CKivContentListWnd::DropHitTest(c.pt, 0), c.dropRight) << c.pt.x();
        EXPECT_EQ(CKivContentListWnd::DropHitTest(c.pt, 5000), c.dropLeft) << c.pt.x();
    }
}

TEST_F(MediaStripTest, SetCurrentItemScrollsOnlyPastFourSlots)
{
    Make(KIV_STRIP_PHOTO);
    FillPictures(4);
    strip->SetCurrentItem(3);
    EXPECT_EQ(list->m_nCurrent, 3);
    EXPECT_EQ(list->ScrollX(), 0);
    for (int i = 4; i < 20; ++i)
        list->SetImageItem(i, MakePicture(dir, QStringLiteral("q%1.jpg").arg(i), 64, 48), 0, {});
    ASSERT_EQ(list->m_nCount, 20);
    EXPECT_EQ(list->m_nDisplayWidth, 19 * 64 + 69);
    // The content is 1285 wide. With a list 328 wide the limit is 957, below the 961 that
    // ScrollPosFor gives for slots 18 and 19.
    const int last = list->m_nDisplayWidth - list->width(); // the bar stops at the content's end
    for (const auto& [index, want] : {std::pair{3, 192}, {4, 65}, {18, last}, {19, last}, {0, 0}}) {
        strip->SetCurrentItem(index);
        EXPECT_EQ(list->m_nCurrent, index);
        EXPECT_EQ(list->ScrollX(), want) << index;
    }
    // A hit under a scrolled strip counts the offset.
    strip->SetCurrentItem(3);
    // ScrollPosFor(4) is 65, so an offset still at 192 shows that selecting by mouse does not go
    // through the scrolling of SetCurrentItem.
    MouseRelease(list, Centre(4) - QPoint(192, 0));
    EXPECT_EQ(list->m_nCurrent, 4);
    EXPECT_EQ(list->ScrollX(), 192); // a click never scrolls
}

TEST_F(MediaStripTest, DraggingSlotOneOntoFourMovesStepByStep)
{
    Make(KIV_STRIP_PHOTO);
    FillPictures(5);
    MousePress(list, Centre(1));
    // Four pixels with the button held are enough to start a drag.
    MouseMove(list, Centre(1) + QPoint(4, 0), Qt::LeftButton);
    EXPECT_TRUE(list->IsDragging());
    MouseMove(list, Centre(4), Qt::LeftButton);
    MouseRelease(list, Centre(4));
    // The dragged picture trades places with one neighbour at a time, so pictures 2 to 4 each
    // shift down by one and the dragged one ends in slot 4. The selection follows it and is
    // reported once, not per step.
    EXPECT_EQ(Moves(), (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(list->m_strPaths[4], paths[1]);
    EXPECT_EQ(list->m_strPaths[1], paths[2]);
    EXPECT_EQ(list->m_nCurrent, 4);
    ASSERT_EQ(owner.Count(WM_KIV_STRIP_SELECT), 1);
    EXPECT_EQ(owner.Of(WM_KIV_STRIP_SELECT)[0].wParam, 4u);
    EXPECT_FALSE(list->IsDragging());

    // Back from 4 to 0 the other way round.
    owner.messages.clear();
    // A move with the left button held starts a drag even without a press before it.
    MouseMove(list, Centre(4), Qt::LeftButton);
    MouseRelease(list, Centre(0));
    EXPECT_EQ(Moves(), (std::vector<std::pair<int, int>>{{4, 3}, {3, 2}, {2, 1}, {1, 0}}));
    EXPECT_EQ(list->m_strPaths[0], paths[1]);
}

TEST_F(MediaStripTest, DropsOffTheFilledSlotsAndPressesOnEmptySlotsDoNothing)
{
    Make(KIV_STRIP_PHOTO);
    FillPictures(3);
    const auto before = list->m_strPaths;
    for (const int target : {3 /* the add tile */, 6 /* past the count */}) {
        MouseMove(list, Centre(0), Qt::LeftButton);
        MouseRelease(list, Centre(target));
        EXPECT_EQ(list->m_strPaths, before) << target;
    }
    MouseMove(list, Centre(7), Qt::LeftButton); // an empty slot
    MouseRelease(list, Centre(1));
    EXPECT_EQ(list->m_strPaths, before);
    EXPECT_EQ(owner.Count(WM_KIV_STRIP_MOVED), 0);
    // The drag from empty slot 7 never picked anything up, so its release on slot 1 counts as a
    // plain click.
    EXPECT_EQ(owner.Count(WM_KIV_STRIP_SELECT), 1); // only the last release was on a picture
}

TEST_F(MediaStripTest, AddTileSendsAddAndShowsItsTip)
{
    Make(KIV_STRIP_PHOTO);
    FillPictures(2);
    // With two pictures the add tile is in slot 2. The message goes out on the press; no release
    // is needed.
    MousePress(list, Centre(2));
    EXPECT_EQ(owner.Count(WM_KIV_STRIP_ADD), 1);
    MouseMove(list, Centre(2));
    // The tip appears, and goes away again, after a short delay.
    QTest::qWait(120);
    EXPECT_EQ(list->ShownTip(), "Add a new image.");
    MouseMove(list, Centre(0));
    QTest::qWait(120);
    EXPECT_TRUE(list->ShownTip().isEmpty());
    MousePress(list, Centre(0));
    EXPECT_EQ(owner.Count(WM_KIV_STRIP_ADD), 1);
}

TEST_F(MediaStripTest, FullVideoStripDrawsTheAddTileButSendsNothing)
{
    Make(KIV_STRIP_VIDEO);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::green);
    for (int i = 0; i < 10; ++i) {
        // A variable, because SetVideoItem can write its result back into it. With a frame
        // supplied the given value is kept, so slot 1 stays marked as failed.
        int failed = i % 2;
        list->SetVideoItem(i, QStringLiteral("/clips/v%1.mp4").arg(i), &frame, failed);
    }
    EXPECT_EQ(list->m_nCount, 10);
    EXPECT_EQ(list->m_bFailed[1], 1);
    // Ten videos fill the strip, so slot 10 is the add tile: it still shows its tip, but pressing
    // it must not ask for another file.
    MousePress(list, Centre(10) - QPoint(list->ScrollX(), 0));
    EXPECT_EQ(owner.Count(WM_KIV_STRIP_ADD), 0);
    MouseMove(list, Centre(10) - QPoint(list->ScrollX(), 0));
    QTest::qWait(120);
    EXPECT_EQ(list->ShownTip(), "Add a new video.");
}

TEST_F(MediaStripTest, VideoSlotsProbeTheirClip)
{
    Make(KIV_STRIP_VIDEO);
    const QString clip = dir.filePath("rgb.mp4");
    ASSERT_TRUE(KivTestClips::MakeRedGreenBlue(clip));
    // A picture renamed to .mp4 exists and has the right ending, but cannot be read as a video.
    const QString broken = MakePicture(dir, "broken.png", 8, 8);
    QFile::rename(broken, dir.filePath("broken.mp4"));
    // Starts at 1 so that the 0 below proves the probe wrote it. Passing no frame is what makes
    // the strip open the clip.
    int failed = 1;
    list->SetVideoItem(0, clip, nullptr, failed);
    EXPECT_EQ(failed, 0);
    list->SetVideoItem(1, dir.filePath("broken.mp4"), nullptr, failed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(list->m_bFailed[1], 1);
    // The failed mark has to travel with its path, or the good clip would be shown as broken.
    list->SwapVideoItems(0, 1);
    EXPECT_EQ(list->m_bFailed[0], 1);
    EXPECT_EQ(list->m_strPaths[1], clip);
}

TEST_F(MediaStripTest, DroppedUrlsReachTheOwnerAsPaths)
{
    Make(KIV_STRIP_PHOTO);
    QStringList got;
    // The message carries a pointer to the list, so the handler copies the contents.
    owner.onMessage = [&got](const SpyMessage& m) {
        if (m.msg == WM_KIV_STRIP_DROPFILES)
            got = *reinterpret_cast<const QStringList*>(m.wParam);
    };
    QMimeData data;
    // The web address in the middle is left out, and the local files keep their order.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl("https://example.invalid/b.png"),
                  QUrl::fromLocalFile("/tmp/c d.jpg")});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    EXPECT_EQ(got, (QStringList{"/tmp/a.png", "/tmp/c d.jpg"}));
}
