/*
 * Drives a thumbnail list with mouse, wheel and key input and checks its answers against the
 * arithmetic of its cell grid. One spy window receives the list's WM_NOTIFY notices, such as
 * selection and double click; a second, the owner, receives hover changes. The tests read
 * positions back through hit tests, item bounds and the scroll bar, so the expected numbers depend
 * on the sizes ListFixture sets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include "ControlsTestSupport.h"
#include "platform/KivNotify.h"
#include "screens/template/KivThumbnailList.h"

namespace {

// A 688 x 420 list of landscape thumbnails: 3 columns of 180 x 126 cells,
// items 175 x 126, three full rows and a fourth showing 42 pixels.
struct ListFixture {
    explicit ListFixture(int items)
    {
        images.m_images.assign(static_cast<std::size_t>(items), QImage(170, 122, QImage::Format_ARGB32));
        list.SetImageList(&images);
        list.SetOwner(&owner);
        list.resize(688, 420);
        for (int i = 0; i < items; ++i)
            list.InsertItem(i);
    }
    // The windows and the image list are declared before the list, so they are destroyed after it.
    SpyOwner notify;
    SpyOwner owner;
    CKivImageList images{QSize(170, 122)};
    CKivThumbnailList list{&notify, 3001};
};

std::vector<int> HoverNotices(const SpyOwner& owner)
{
    std::vector<int> items;
    for (const SpyMessage& m : owner.Of(WM_KIV_THUMB_HOVER))
        items.push_back(static_cast<int>(m.wParam));
    return items;
}

// Records the item of every notice with this code the list sends.
void RecordNotices(ListFixture& f, int code, std::vector<int>& items)
{
    // lParam is read as an NMLISTVIEW only once msg is known to be WM_NOTIFY. The hook writes into
    // the caller's vector by reference and replaces an earlier onMessage.
    f.notify.onMessage = [code, &items](const SpyMessage& m) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(m.lParam);
        if (m.msg == WM_NOTIFY && nm->hdr.code == code)
            items.push_back(nm->iItem);
    };
}

} // namespace

TEST(KivThumbnailList, HitTest)
{
    ListFixture f(12);
    // Cells are 180 x 126, so {400, 300} lies in column 2, row 2: item 2 * 3 + 2 = 8. Items are 5
    // pixels narrower than their cells, which leaves x 175 to 179 hitting nothing.
    struct Case {
        QPoint point;
        int item;
    } cases[] = {
        {{10, 10}, 0},    {{174, 125}, 0}, // the item's last pixel
        {{177, 10}, -1},                   // the gap between two columns
        {{185, 130}, 4},  {{400, 300}, 8},
        {{10, 400}, 9},                    // the first item of the partly visible row
        {{10, 420}, -1},                   // below the client area, inside item 9's bounds
        {{-1, 10}, -1},   {{700, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListCtrlHitTestItem(f.list, c.point), c.item) << c.point.x() << "," << c.point.y();
}

TEST(KivThumbnailList, PortraitCellsAndPicturesGiveTheBounds)
{
    ListFixture f(4);
    CKivImageList portrait(QSize(168, 196));
    portrait.m_images.assign(4, QImage(168, 196, QImage::Format_ARGB32));
    f.list.SetImageList(&portrait);
    // 688 / 178 still gives 3 columns, so item 3 opens row 1 at y = 200. Its width is the spacing
    // less the gap, 178 - 5 = 173.
    f.list.SetIconSpacing(QSize(178, 200));
    QRect r;
    ASSERT_TRUE(f.list.GetItemRect(3, r));
    EXPECT_EQ(r, QRect(0, 200, 173, 200));
    EXPECT_FALSE(f.list.GetItemRect(4, r));
}

TEST(KivThumbnailList, HoverChangesAreReportedOnce)
{
    ListFixture f(6);
    std::vector<int> hovers;
    RecordNotices(f, NM_HOVER, hovers);
    MouseMove(&f.list, {10, 10});
    MouseMove(&f.list, {20, 20});
    MouseMove(&f.list, {177, 10}); // gap
    MouseMove(&f.list, {200, 10});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.list, &leave);
    EXPECT_EQ(HoverNotices(f.owner), (std::vector<int>{0, -1, 1, -1}));
    EXPECT_EQ(f.list.GetHoveredItem(), -1);

    // The hover notice of the list goes to its notify window after the hover time.
    MouseMove(&f.list, {200, 140});
    // hovers ends up with 4 alone: the quick passes over items 0 and 1 ended before the hover time
    // and sent no NM_HOVER.
    QTest::qWait(3 * CKivThumbnailList::kHoverTime);
    EXPECT_EQ(hovers, std::vector<int>{4});
    EXPECT_EQ(HoverNotices(f.owner).back(), 4);
}

TEST(KivThumbnailList, ClicksSelectAndDoubleClicksReportTheItem)
{
    ListFixture f(6);
    std::vector<std::pair<int, int>> notices; // code, item
    f.notify.onMessage = [&](const SpyMessage& m) {
        if (m.msg != WM_NOTIFY)
            return;
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(m.lParam);
        // Item changes count only when the new state is selected, so a notice for an item losing
        // the selection is left out.
        if (nm->hdr.code != LVN_ITEMCHANGED || nm->uNewState & LVIS_SELECTED)
            notices.emplace_back(nm->hdr.code, nm->iItem);
    };
    MousePress(&f.list, {200, 10});
    MousePress(&f.list, {177, 10}); // the gap keeps the selection
    MouseDoubleClick(&f.list, {177, 10});
    f.list.SelectItem(5);
    f.list.SelectItem(9); // no such item
    EXPECT_EQ(f.list.GetSelectedItem(), 5);
    EXPECT_EQ(notices,
              (std::vector<std::pair<int, int>>{{LVN_ITEMCHANGED, 1}, {NM_DBLCLK, -1}, {LVN_ITEMCHANGED, 5}}));
}

TEST(KivThumbnailList, ThumbDragScrollsInProportion)
{
    // With a page, a unit is client / nPage pixels: 420 / 42 = 10, so 10 units move 100. Without
    // one, the client height spreads over the nMax + 1 units: 420 / 100 * 10 = 42. An nMax of -1
    // leaves zero units, and the distance is 0.
    struct Case {
        int nMax;
        UINT nPage;
        int nPos, client, newPos, pixels;
    } cases[] = {
        {755, 420, 0, 420, 100, 100},  // pixel units
        {99, 42, 0, 420, 10, 100},     // one unit is ten pixels
        {99, 42, 50, 420, 40, -100},   // upwards
        {99, 0, 0, 420, 10, 42},       // no page: a range is the client height
        {-1, 0, 0, 420, 10, 0},        // empty range
    };
    for (const Case& c : cases) {
        ScrollInfo info;
        info.nMax = c.nMax;
        info.nPage = c.nPage;
        info.nPos = c.nPos;
        EXPECT_EQ(ThumbScrollDistance(info, c.client, c.newPos), c.pixels) << c.nMax << " " << c.newPos;
    }

    ListFixture f(30); // ten rows, 1260 pixels
    f.list.OnScroll(SB_VERT, SB_THUMBTRACK, 300);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 300);
    // 300 / 126 is 2 whole rows, so the top item is 2 * 3 = 6 although its row is partly cut off.
    EXPECT_EQ(f.list.GetTopIndex(), 6);
    EXPECT_EQ(ListCtrlHitTestItem(f.list, {10, 10}), 6); // row 2 starts 252 - 300 = -48 above
    f.list.OnScroll(SB_VERT, SB_THUMBPOSITION, 5000);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 1260 - 420);
    f.list.OnScroll(SB_VERT, SB_LINEUP, 0);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 1260 - 420 - CKivThumbnailList::kLineScroll);
}

TEST(KivThumbnailList, WheelScrollsLinesOfTheBar)
{
    ListFixture f(30); // ten rows, 1260 pixels, 840 of scroll
    // An angle of 120 is one notch. The turns of 100 notches overshoot both ends to show the
    // clamping.
    const int notch = QApplication::wheelScrollLines() * CKivThumbnailList::kLineScroll;
    const auto wheel = [&](int angle) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.list, &e);
    };
    wheel(-120);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), notch);
    wheel(-240);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 3 * notch);
    wheel(120 * 100);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 0);
    wheel(-120 * 100);
    EXPECT_EQ(f.list.GetScrollPos(SB_VERT), 840);
}

TEST(KivThumbnailList, KeysMoveTheSelectionIntoViewAndEnterOpensIt)
{
    ListFixture f(30);
    std::vector<int> opened;
    RecordNotices(f, NM_DBLCLK, opened);
    f.list.SelectItem(0);
    // The steps run in order, each from the state the last one left. Item 10 is in row 3, whose
    // bottom is 4 * 126 = 504, so the list scrolls by just 504 - 420 = 84. Item 26 starts at 8 *
    // 126 = 1008, already in view at 840, so Up does not scroll.
    struct Case {
        Qt::Key key;
        int selected;
        int scroll;
    } cases[] = {
        {Qt::Key_Left, 0, 0},   {Qt::Key_Right, 1, 0},  {Qt::Key_Down, 4, 0},
        {Qt::Key_Down, 7, 0},   {Qt::Key_Down, 10, 84}, // the fourth row comes into view
        {Qt::Key_End, 29, 840}, {Qt::Key_Right, 29, 840}, {Qt::Key_Up, 26, 840},
        {Qt::Key_Home, 0, 0},   {Qt::Key_Up, 0, 0},
    };
    for (const Case& c : cases) {
        QTest::keyClick(&f.list, c.key);
        EXPECT_EQ(f.list.GetSelectedItem(), c.selected) << c.key;
        EXPECT_EQ(f.list.GetScrollPos(SB_VERT), c.scroll) << c.key;
    }
    QTest::keyClick(&f.list, Qt::Key_Return);
    QTest::keyClick(&f.list, Qt::Key_End);
    QTest::keyClick(&f.list, Qt::Key_Enter);
    EXPECT_EQ(opened, (std::vector<int>{0, 29}));
}
