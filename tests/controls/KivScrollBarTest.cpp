/*
 * Covers a skinned scroll bar in two layers: the pure arithmetic of thumb, hit test and drag, then
 * the widget that turns mouse and timer input into scroll messages. The widget does not move
 * itself when paging; the owner receives the message and sets the new position, which the bar
 * needs in order to know when the thumb has reached the pointer. Timer messages are sent by hand,
 * so no test waits for real time.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "ControlsTestSupport.h"
#include "controls/KivCustomScrollBar.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivScrollBarGeometry.h"

namespace {

// A vertical bar 10 thick: length 220 leaves a 200-pixel track.
CKivScrollBarGeometry Bar(int nMin, int nMax, UINT page, int pos, int length = 220)
{
    CKivScrollBarGeometry g;
    g.thickness = 10;
    g.length = length;
    g.info = ScrollInfo{SIF_ALL, nMin, nMax, page, pos, -1};
    return g;
}

} // namespace

TEST(ScrollBarGeometry, ThumbLengthAndPlace)
{
    struct Case {
        const char* what;
        CKivScrollBarGeometry g;
        int length;
        int start;
    };
    // Page 10 of 100 gives a thumb of 200 * 10 / 100 = 20 and leaves 180 pixels for 90 positions,
    // so position 45 starts at 10 + 90 = 100. The length never drops below 4; a track of 3 pixels
    // has no thumb at all. When the page covers the range the length is 0 and the start is the
    // middle of the track, 10 + 100 = 110.
    const Case cases[] = {
        {"page covers the range", Bar(0, 99, 100, 0), 0, 110},
        {"page 10 of 100", Bar(0, 99, 10, 0), 20, 10},
        {"tiny page", Bar(0, 9999, 1, 0), 4, 10},
        {"track shorter than 4", Bar(0, 99, 10, 0, 23), 0, 10},
        {"page above the range", Bar(0, 99, 150, 0), 0, 110},
        {"empty range", Bar(0, -1, 10, 0), 0, 110},
        {"at the end", Bar(0, 99, 10, 90), 20, 190},
        {"in the middle", Bar(0, 99, 10, 45), 20, 100},
        {"past the end", Bar(0, 99, 10, 500), 20, 190},
        {"range not from 0", Bar(100, 199, 10, 145), 20, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.g.ThumbLength(), c.length) << c.what;
        EXPECT_EQ(c.g.ThumbStart(), c.start) << c.what;
    }
    CKivScrollBarGeometry tracking = Bar(0, 99, 10, 0);
    // Overrides the position 0 while set: the thumb starts at 190 and ends at 210, the end of the
    // track.
    tracking.info.nTrackPos = 90;
    EXPECT_EQ(tracking.ThumbEnd(), 210) << "the thumb follows the track position while dragging";
}

TEST(ScrollBarGeometry, HitTestAndDrag)
{
    CKivScrollBarGeometry g = Bar(0, 99, 10, 45); // thumb [100, 120)
    // The thumb is half open: 119 grabs it and 120 pages down. The end pieces count as page areas,
    // and so does a point beyond the bar's length, but a negative one hits nothing.
    const std::pair<int, int> hits[] = {
        {-1, -1}, {0, SB_PAGEUP}, {99, SB_PAGEUP}, {100, SB_THUMBTRACK}, {119, SB_THUMBTRACK},
        {120, SB_PAGEDOWN}, {219, SB_PAGEDOWN}, {400, SB_PAGEDOWN},
    };
    for (const auto& [c, code] : hits)
        EXPECT_EQ(g.HitTest(c), code) << c;
    // The wide grip adds 8 pixels on each side, so the thumb can be grabbed from 92 to 127.
    g.wideThumbGrip = true;
    EXPECT_EQ(g.HitTest(92), SB_THUMBTRACK);
    EXPECT_EQ(g.HitTest(127), SB_THUMBTRACK);
    EXPECT_EQ(g.HitTest(91), SB_PAGEUP);
    EXPECT_EQ(Bar(0, 99, 100, 0).HitTest(110), SB_PAGEDOWN) << "no thumb, nothing to grab";

    // 180 pixels of free run carry 90 positions.
    g = Bar(0, 99, 10, 0);
    // Two pixels make one position, and the result is clamped to 0 and 90, the last position that
    // still shows a full page (99 - 10 + 1).
    const std::pair<int, int> drags[] = {{0, 0}, {2, 1}, {90, 45}, {-50, 0}, {1000, 90}};
    for (const auto& [delta, pos] : drags)
        EXPECT_EQ(g.DragPosition(0, delta), pos) << delta;
    EXPECT_EQ(g.DragPosition(40, -20), 30);
    EXPECT_EQ(Bar(0, 99, 100, 0).DragPosition(0, 50), 0) << "nothing to drag over";
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(300, 300);
        CKivCustomScrollBar::Skins skins;
        for (size_t i = 0; i < skins.size(); ++i)
            skins[i] = QImage(10, 5, QImage::Format_ARGB32);
        bar.SetSkins(skins);
        bar.setGeometry(0, 0, 10, 220);
        bar.SetScrollInfo(ScrollInfo{SIF_ALL, 0, 99, 10, 0, 0}, false);
        owner.show();
        // The owner moves the bar as a scrolled window would.
        owner.onMessage = [this](const SpyMessage& m) {
            ScrollInfo info = bar.GetScrollInfo();
            const int step = LOWORD(m.wParam) == SB_PAGEDOWN ? 10 : LOWORD(m.wParam) == SB_PAGEUP ? -10 : 0;
            info.fMask = SIF_POS;
            info.nPos = std::clamp(info.nPos + step, 0, 90);
            bar.SetScrollInfo(info, false);
        };
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const SpyMessage& m : owner.Of(WM_VSCROLL))
            codes.push_back(LOWORD(m.wParam));
        return codes;
    }

    SpyOwner owner;
    // Declared after owner and so destroyed first, while the owner it was given still exists.
    CKivCustomScrollBar bar{Qt::Vertical, false, &owner};
};

TEST_F(ScrollBarTest, SkinsSetTheThickness)
{
    EXPECT_EQ(bar.GetThickness(), 10);
    EXPECT_EQ(bar.width(), 10);
}

TEST_F(ScrollBarTest, HoldingOnTheTrackRepeatsUntilTheThumbReachesThePointer)
{
    // Each page moves the thumb by 20 pixels: the press brings it to [30, 50), the first timer to
    // [50, 70) and the repeat to [70, 90), still short of 100.
    const QPoint p(5, 100); // below the thumb at [10, 30)
    MousePress(&bar, p);
    EXPECT_EQ(Codes(), std::vector<int>{SB_PAGEDOWN}) << "one page at once";
    EXPECT_EQ(bar.Timers().Interval(CKivCustomScrollBar::kFirstRepeatTimer), 500);

    // The first, longer delay fires once and then hands over to the faster repeat timer.
    SendMessage(&bar, WM_TIMER, CKivCustomScrollBar::kFirstRepeatTimer);
    EXPECT_EQ(Codes().size(), 2u);
    EXPECT_FALSE(bar.Timers().IsActive(CKivCustomScrollBar::kFirstRepeatTimer));
    EXPECT_EQ(bar.Timers().Interval(CKivCustomScrollBar::kRepeatTimer), 100);

    SendMessage(&bar, WM_TIMER, CKivCustomScrollBar::kRepeatTimer);
    EXPECT_EQ(Codes().size(), 3u);
    EXPECT_EQ(bar.GetScrollInfo().nPos, 30) << "the thumb is now at [70, 90)";
    // Leaving the pressed part pauses the repeat; coming back resumes it.
    MouseMove(&bar, QPoint(5, 5), Qt::LeftButton);
    SendMessage(&bar, WM_TIMER, CKivCustomScrollBar::kRepeatTimer);
    EXPECT_EQ(Codes().size(), 3u);
    MouseMove(&bar, QPoint(5, 150), Qt::LeftButton);
    // From position 30 it takes four pages: at 60 the thumb is [130, 150), just short of 150, and
    // at 70 it is [150, 170) and holds the pointer. The limit of 5 keeps a bar that fails to stop
    // from hanging the test.
    for (int i = 0; i < 5 && bar.Timers().IsActive(CKivCustomScrollBar::kRepeatTimer); ++i)
        SendMessage(&bar, WM_TIMER, CKivCustomScrollBar::kRepeatTimer);
    EXPECT_FALSE(bar.Timers().IsActive(CKivCustomScrollBar::kRepeatTimer)) << "stopped at the pointer";
    EXPECT_EQ(bar.Geometry().HitTest(150), SB_THUMBTRACK);
    const size_t sent = Codes().size();
    MouseRelease(&bar, QPoint(5, 150));
    EXPECT_EQ(Codes().size(), sent) << "nothing is sent on release";
    for (int code : Codes())
        EXPECT_EQ(code, SB_PAGEDOWN);
}

TEST_F(ScrollBarTest, ReleaseStopsBothRepeatTimers)
{
    // The release comes once during the first delay and once during the fast repeat, as a
    // different timer is running in each phase.
    MousePress(&bar, QPoint(5, 200));
    MouseRelease(&bar, QPoint(5, 200));
    EXPECT_FALSE(bar.Timers().IsActive(CKivCustomScrollBar::kFirstRepeatTimer));
    MousePress(&bar, QPoint(5, 200));
    SendMessage(&bar, WM_TIMER, CKivCustomScrollBar::kFirstRepeatTimer);
    MouseRelease(&bar, QPoint(5, 200));
    EXPECT_FALSE(bar.Timers().IsActive(CKivCustomScrollBar::kRepeatTimer));
}

TEST_F(ScrollBarTest, DraggingSendsTrackOnChangeAndPositionOnce)
{
    // The owner stays passive here, so any change of nPos would have to come from the bar itself.
    owner.onMessage = nullptr;
    MousePress(&bar, QPoint(5, 15)); // on the thumb
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(bar.GetScrollInfo().nTrackPos, 0);
    MouseMove(&bar, QPoint(5, 16), Qt::LeftButton); // half a position: no change
    // 20 pixels from the press make 10 positions. The repeated move changes nothing and sends
    // nothing, which leaves two track messages and the final one.
    MouseMove(&bar, QPoint(5, 35), Qt::LeftButton);
    MouseMove(&bar, QPoint(5, 35), Qt::LeftButton);
    MouseMove(&bar, QPoint(5, 900), Qt::LeftButton);
    MouseRelease(&bar, QPoint(5, 900));
    const auto msgs = owner.Of(WM_VSCROLL);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(LOWORD(msgs[0].wParam), SB_THUMBTRACK);
    EXPECT_EQ(HIWORD(msgs[0].wParam), 10);
    EXPECT_EQ(HIWORD(msgs[1].wParam), 90) << "clamped to the last position";
    EXPECT_EQ(LOWORD(msgs[2].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(msgs[2].wParam), 90);
    EXPECT_EQ(msgs[2].lParam, reinterpret_cast<LPARAM>(&bar));
    EXPECT_FALSE(bar.IsDragging());
    // Back to -1, so the thumb is placed by nPos again.
    EXPECT_EQ(bar.GetScrollInfo().nTrackPos, -1);
    EXPECT_EQ(bar.GetScrollInfo().nPos, 0) << "the bar's position is its owner's to set";
}

TEST_F(ScrollBarTest, HorizontalBarSendsHScroll)
{
    CKivCustomScrollBar horz(Qt::Horizontal, false, &owner);
    horz.setGeometry(0, 0, 220, 10);
    horz.SetScrollInfo(ScrollInfo{SIF_ALL, 0, 99, 10, 0, 0}, false);
    // x 200 is to the right of the thumb at [10, 30), so the press pages at once. The release ends
    // the repeat it started.
    MousePress(&horz, QPoint(200, 5));
    EXPECT_EQ(owner.Count(WM_HSCROLL), 1);
    EXPECT_EQ(owner.Count(WM_VSCROLL), 0);
    MouseRelease(&horz, QPoint(200, 5));
}

TEST_F(ScrollBarTest, DoubleClickAndOtherButtonsDoNothing)
{
    MouseDoubleClick(&bar, QPoint(5, 200));
    MousePress(&bar, QPoint(5, 200), Qt::RightButton);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_FALSE(bar.Timers().IsActive(CKivCustomScrollBar::kFirstRepeatTimer));
}

TEST_F(ScrollBarTest, ThumbIsHotUnderThePointer)
{
    MouseMove(&bar, QPoint(5, 20));
    EXPECT_TRUE(bar.IsThumbHot());
    MouseMove(&bar, QPoint(5, 100));
    EXPECT_FALSE(bar.IsThumbHot());
    MouseMove(&bar, QPoint(5, 20));
    // Sent by hand because no real pointer leaves the widget; the last move left the thumb hot.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_FALSE(bar.IsThumbHot());
}
