/*
 * Puts child windows into a CKivCustomScrollBarContainer and checks that its drawn bars and the
 * child's own scroll state agree, whichever side moved first. The container learns of changes in
 * the child through its sync timer, which Tick fires by hand, while scroll messages and drags
 * travel the other way, from the bar to the child. One child is a list with native bars, the other
 * a painted strip that scrolls through CKivScrollHelper.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include "ControlsTestSupport.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivScrollHelper.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivScrollTarget.h"

namespace {

// A window that paints its own content and scrolls it with the helper.
class PaintedStrip : public QWidget, public CKivWindowScrollTarget {
public:
    explicit PaintedStrip(QWidget* parent) : QWidget(parent), CKivWindowScrollTarget(this)
    {
        // The strip is both the window and the helper's scroll target, so the pointer kept here is
        // to the object being built.
        helper.AttachWnd(this);
    }
    // A destructor body runs before members and bases are destroyed, so helper and target are both
    // still whole when they part.
    ~PaintedStrip() override { helper.DetachWnd(); }
    void OnScroll(int bar, int code, int pos) override
    {
        if (bar == SB_HORZ)
            helper.OnHScroll(code, pos);
        else
            helper.OnVScroll(code, pos);
    }
    CKivScrollHelper helper;
};

// Sends the timer message directly, so the tests need not wait for real time, then runs whatever
// the handler has posted.
void Tick(CKivCustomScrollBarContainer& c)
{
    SendMessage(&c, WM_TIMER, CKivCustomScrollBarContainer::kSyncTimer);
    RunPosted();
}

} // namespace

TEST(ScrollContainer, TakesTheChildsPlaceAndFollowsAGrowingList)
{
    QWidget parent;
    parent.resize(400, 400);
    auto* list = new QListWidget(&parent);
    list->setGeometry(10, 20, 200, 100);
    KivSetControlId(list, 5);
    auto* c = new CKivCustomScrollBarContainer;
    c->AttachWindow(list);
    parent.show();
    EXPECT_EQ(c->parentWidget(), &parent);
    EXPECT_EQ(c->geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(KivControlId(c), 5);
    EXPECT_EQ(list->parentWidget(), c);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the native bars are hidden";
    EXPECT_EQ(c->GetThickness(), c->VertBar().GetThickness());
    Tick(*c);
    EXPECT_TRUE(c->VertBar().isHidden());
    EXPECT_EQ(list->width(), 200);

    for (int i = 0; i < 40; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    Tick(*c);
    // Showing the bar narrows the list, which can change the list's own ranges, so a second pass
    // runs before the states are compared.
    Tick(*c);
    EXPECT_FALSE(c->VertBar().isHidden());
    EXPECT_TRUE(c->HorzBar().isHidden());
    EXPECT_EQ(list->width(), 200 - c->GetThickness());
    CKivScrollAreaTarget view(list);
    EXPECT_TRUE(c->VertBar().GetScrollInfo().SameState(view.GetScrollInfo(SB_VERT)));

    // The bar's page message scrolls the list, and the bar takes the list's new state.
    SendMessage(c, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // There is no Tick between the message and these checks, so the container has to update its
    // bar while it handles the message.
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(c->VertBar().GetScrollInfo().nPos, list->verticalScrollBar()->value());

    // Scrolled by the list itself: the bar follows on the next tick.
    list->verticalScrollBar()->setValue(0);
    Tick(*c);
    EXPECT_EQ(c->VertBar().GetScrollInfo().nPos, 0);

    // A QPointer turns null when its object dies, so the check after the delete reads no freed
    // memory.
    QPointer<QListWidget> watch(list);
    delete c;
    EXPECT_TRUE(watch.isNull()) << "the container owns its child";
}

// Neither the timer nor a page message may reach for the list once it is deleted. The container
// stays a child of the parent, which then deletes it.
TEST(ScrollContainer, ChildGoneFirstLeavesTheContainerAlone)
{
    QWidget parent;
    auto* list = new QListWidget(&parent);
    auto* c = new CKivCustomScrollBarContainer;
    c->AttachWindow(list);
    delete list;
    Tick(*c);
    SendMessage(c, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(c->GetChild(), nullptr);
    EXPECT_EQ(c->parentWidget(), &parent);
}

TEST(ScrollContainer, DraggingTheBarScrollsAPaintedWindow)
{
    QWidget parent;
    auto* strip = new PaintedStrip(&parent);
    strip->setGeometry(0, 0, 300, 100);
    strip->helper.SetDisplaySize(1000, 100);
    auto* c = new CKivCustomScrollBarContainer;
    c->AttachWindow(strip);
    parent.show();
    Tick(*c);
    ASSERT_FALSE(c->HorzBar().isHidden());
    CKivCustomScrollBar& bar = c->HorzBar();
    // Two pixels past its start is inside the thumb, so the press grabs it and does not page.
    const int thumb = bar.Geometry().ThumbStart() + 2;
    MousePress(&bar, QPoint(thumb, 5));
    MouseMove(&bar, QPoint(thumb + 60, 5), Qt::LeftButton);
    // Read during the drag: the content must already be there, and the release must settle nPos on
    // the same value.
    const int tracked = bar.GetScrollInfo().nTrackPos;
    EXPECT_GT(tracked, 0);
    EXPECT_EQ(strip->helper.GetScrollPos().x(), tracked) << "the content follows the drag";
    MouseRelease(&bar, QPoint(thumb + 60, 5));
    EXPECT_EQ(bar.GetScrollInfo().nPos, tracked);
    EXPECT_EQ(strip->GetScrollPos(SB_HORZ), tracked);
}
