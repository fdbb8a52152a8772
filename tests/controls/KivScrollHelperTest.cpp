/*
 * Tests the scroll arithmetic of CKivScrollHelper against a fake target, so no real window has to
 * be laid out. Attach sets a view and a content size, the tests then send scroll codes, wheel
 * steps or size changes, and the fake records the bar states and content moves that come back.
 * After most steps ExpectInStep compares the helper's offset, the bars' positions and the summed
 * moves. The largest offset on an axis is the content size minus the view size, and an axis whose
 * content fits has page 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include "controls/KivScrollHelper.h"
#include "platform/widgets/KivScrollTarget.h"

namespace {

// A window without pixels: it keeps the bars' state and adds up how far the content moved.
class FakeWindow : public CKivScrollTarget {
public:
    explicit FakeWindow(QSize view) : view(view) {}
    QWidget* Window() const override { return nullptr; }
    // Derived from the stored state, so a bar appears or goes only through what the helper writes
    // with SetScrollInfo.
    bool HasScrollBar(int bar) const override { return info[bar].Scrolls(); }
    ScrollInfo GetScrollInfo(int bar) const override { return info[bar]; }
    void SetScrollInfo(int bar, const ScrollInfo& i) override { info[bar].Assign(i); }
    QSize ViewSize() const override { return view; }
    // Adds relative moves to one sum. A scroll to 150 and on to 200 arrives as -150 and -50 and
    // leaves -200, the negative of the offset.
    void ScrollContent(int dx, int dy) override { moved += QPoint(dx, dy); }
    void OnScroll(int, int, int) override {}

    QSize view;
    ScrollInfo info[2];
    QPoint moved;
};

class ScrollHelperTest : public ::testing::Test {
protected:
    void Attach(QSize view, QSize display)
    {
        // The view size has to be in place first, because the helper asks the window for it when
        // it works out the ranges.
        window.view = view;
        helper.AttachWnd(&window);
        helper.SetDisplaySize(display.width(), display.height());
    }
    // The painted content always sits at minus the scroll offset, and the bars show it.
    void ExpectInStep() const
    {
        EXPECT_EQ(window.moved, -helper.GetScrollPos());
        EXPECT_EQ(window.info[SB_HORZ].nPos, helper.GetScrollPos().x());
        EXPECT_EQ(window.info[SB_VERT].nPos, helper.GetScrollPos().y());
    }

    // Declared before the helper, so it is destroyed after it and the helper's pointer stays valid
    // to the end.
    FakeWindow window{QSize()};
    CKivScrollHelper helper;
};

} // namespace

TEST_F(ScrollHelperTest, BarsFromDisplayAndView)
{
    Attach(QSize(328, 200), QSize(1285, 100));
    // nMax is the last unit, not the count: content 1285 wide gives 1284. With a page of 328 the
    // last position is 1285 - 328 = 957.
    EXPECT_EQ(window.info[SB_HORZ].nMax, 1284);
    EXPECT_EQ(window.info[SB_HORZ].nPage, 328u);
    EXPECT_EQ(helper.GetPageSize(), QSize(328, 0));
    EXPECT_TRUE(window.HasScrollBar(SB_HORZ));
    EXPECT_FALSE(window.HasScrollBar(SB_VERT)) << "content lower than the view";
}

TEST_F(ScrollHelperTest, HorizontalPositionStaysInsideTheContent)
{
    Attach(QSize(328, 200), QSize(1285, 100));
    // Four pages of 328 make 1312, more than the 957 available, so the later steps have to be cut
    // at the end. ExpectInStep after each one shows that the content moves only by the distance
    // really scrolled.
    const struct {
        int code;
        int pos;
    } moves[] = {{SB_LINERIGHT, 0}, {SB_PAGERIGHT, 0}, {SB_PAGERIGHT, 0}, {SB_PAGERIGHT, 0},
                 {SB_PAGERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_THUMBTRACK, 5000}, {SB_THUMBPOSITION, 957}};
    for (const auto& m : moves) {
        helper.OnHScroll(m.code, m.pos);
        EXPECT_LE(helper.GetScrollPos().x(), 957);
        ExpectInStep();
    }
    EXPECT_EQ(helper.GetScrollPos().x(), 957);
    helper.OnHScroll(SB_THUMBTRACK, 40);
    // One line is more than the 40 left, so the step has to stop at 0.
    helper.OnHScroll(SB_LINELEFT);
    EXPECT_EQ(helper.GetScrollPos().x(), 0);
    ExpectInStep();
    helper.OnHScroll(SB_ENDSCROLL);
    // SB_RIGHT is sent at position 0, where a jump to the far end would show. The vertical axis
    // does act on SB_BOTTOM.
    helper.OnHScroll(SB_RIGHT);
    EXPECT_EQ(helper.GetScrollPos().x(), 0) << "other codes do nothing";
}

TEST_F(ScrollHelperTest, ThumbPositionComesFromTheMessage)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    helper.OnHScroll(SB_THUMBTRACK, 500);
    EXPECT_EQ(helper.GetScrollPos().x(), 500);
    ExpectInStep();
}

TEST_F(ScrollHelperTest, GrowingViewKeepsTheRelativePosition)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    helper.OnHScroll(SB_THUMBPOSITION, 150);
    window.view = QSize(400, 200);
    helper.UpdateScrollInfo();
    // The offset grows with the page: 150 * 400 / 300 = 200, below the new limit of 600.
    EXPECT_EQ(helper.GetScrollPos().x(), 200);
    EXPECT_EQ(window.moved.x(), -200);
    ExpectInStep();
}

// Content 200 wide fits a view of 300, so the range is emptied and the 100 already scrolled must
// be taken back from the content too.
TEST_F(ScrollHelperTest, NarrowContentJumpsBack)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    helper.OnHScroll(SB_THUMBPOSITION, 100);
    helper.SetDisplaySize(200, 100);
    EXPECT_EQ(window.info[SB_HORZ].nMax, 0);
    EXPECT_EQ(window.info[SB_HORZ].nPage, 0u);
    EXPECT_EQ(helper.GetScrollPos().x(), 0);
    ExpectInStep();
}

// Content 100 high in a view of 200 leaves the vertical page at 0, and even a thumb code with a
// position is dropped.
TEST_F(ScrollHelperTest, AxisWithoutPageIgnoresScrollCodes)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK})
        helper.OnVScroll(code, 80);
    EXPECT_EQ(helper.GetScrollPos().y(), 0);
    EXPECT_EQ(window.moved, QPoint());
}

TEST_F(ScrollHelperTest, VerticalCodes)
{
    Attach(QSize(300, 200), QSize(300, 1000));
    helper.OnVScroll(SB_BOTTOM);
    // The end is 1000 - 200 = 800. A page is the view height, 200, and a line is 60, so the offset
    // runs 800, 600, 540.
    EXPECT_EQ(helper.GetScrollPos().y(), 800);
    helper.OnVScroll(SB_PAGEUP);
    EXPECT_EQ(helper.GetScrollPos().y(), 600);
    helper.OnVScroll(SB_LINEUP);
    EXPECT_EQ(helper.GetScrollPos().y(), 540);
    helper.OnVScroll(SB_TOP);
    EXPECT_EQ(helper.GetScrollPos().y(), 0);
    ExpectInStep();
}

TEST_F(ScrollHelperTest, WheelScrollsLinesOrAPage)
{
    Attach(QSize(300, 200), QSize(300, 1000));
    // The line count belongs to the whole application, so it is put back for other tests. EXPECT
    // checks do not leave the function, so the restoring line is reached even after a failure.
    const int saved = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(3);
    EXPECT_TRUE(helper.OnMouseWheel(-120));
    // One notch is 120, and a negative delta scrolls down. Here a wheel line is worth 20: 3 lines
    // give 60, and 6 lines add 120 to reach 180.
    EXPECT_EQ(helper.GetScrollPos().y(), 60);
    QApplication::setWheelScrollLines(6);
    EXPECT_TRUE(helper.OnMouseWheel(-120));
    EXPECT_EQ(helper.GetScrollPos().y(), 180);
    EXPECT_TRUE(helper.OnMouseWheel(120));
    EXPECT_EQ(helper.GetScrollPos().y(), 60);
    QApplication::setWheelScrollLines(saved);
    // From here the callback supplies the line count in place of the application's setting. The
    // page value moves by the view height, 60 + 200 = 260.
    helper.SetWheelLines([] { return WHEEL_PAGESCROLL; });
    EXPECT_TRUE(helper.OnMouseWheel(-120));
    EXPECT_EQ(helper.GetScrollPos().y(), 260);
    ExpectInStep();
}

// The content is too wide but not too high. The wheel does not turn to the horizontal axis, and
// false tells the caller that it was not used.
TEST_F(ScrollHelperTest, WheelWithoutVerticalRangeIsNotTaken)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    EXPECT_FALSE(helper.OnMouseWheel(-120));
    EXPECT_EQ(window.moved, QPoint());
}

TEST_F(ScrollHelperTest, ScrollByMovesTheContentWithTheBar)
{
    Attach(QSize(300, 200), QSize(1000, 100));
    helper.ScrollBy(120);
    EXPECT_EQ(helper.GetScrollPos().x(), 120);
    helper.ScrollBy(5000);
    // 120 + 5000 is cut to 1000 - 300 = 700.
    EXPECT_EQ(helper.GetScrollPos().x(), 700);
    ExpectInStep();
}

TEST(ScrollHelper, WithoutAWindowNothingHappens)
{
    CKivScrollHelper helper;
    helper.SetDisplaySize(1000, 1000);
    helper.UpdateScrollInfo();
    helper.OnSize();
    EXPECT_FALSE(helper.OnMouseWheel(-120));
    EXPECT_EQ(helper.GetPageSize(), QSize(0, 0));
    EXPECT_EQ(helper.GetVTrackPos(), 0);
}

// With no display size set, the first OnSize takes the view as the content size, so everything
// fits and no bar is needed.
TEST(ScrollHelper, FirstSizeBecomesTheDisplaySize)
{
    FakeWindow window(QSize(250, 80));
    CKivScrollHelper helper;
    helper.AttachWnd(&window);
    helper.OnSize();
    EXPECT_EQ(helper.GetDisplaySize(), QSize(250, 80));
    EXPECT_FALSE(window.HasScrollBar(SB_HORZ));
}
