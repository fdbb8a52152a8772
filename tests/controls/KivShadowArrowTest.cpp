/*
 * Checks two decorations that are placed relative to another window. The shadow is a separate
 * window, built from picture pieces, that lies 23 pixels outside its frame and follows the frame's
 * moves, hiding and maximizing. The arrow is a child button that picks one of three pictures from
 * the mouse state and sends its notify window one message per left press.
 */
#include <gtest/gtest.h>

#include <vector>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include "ControlsTestSupport.h"
#include "controls/KivShadow.h"
#include "controls/KivTransArrow.h"
#include "guilib/KivSkinImage.h"

TEST(Shadow, PiecesTileTheMarginExactly)
{
    // The same as the 1024 x 738 frame of the next test with 23 added on each side.
    constexpr int kWidth = 1070, kHeight = 784, kSize = CKivShadow::kSize;
    // One counter per pixel: a gap between pieces leaves 0 and an overlap gives 2, so only an
    // exact tiling has 1 all over the margin.
    std::vector<int> cover(kWidth * kHeight, 0);
    for (const KivShadowPiece& piece : KivShadowPieces()) {
        CKivSkinImage skin;
        ASSERT_EQ(skin.LoadResImage(piece.id), 1) << piece.id;
        EXPECT_EQ(QSize(skin.GetWidth(), skin.GetHeight()), QSize(piece.width, piece.height)) << piece.id;
        for (int y = piece.y; y < piece.y + piece.height; ++y)
            for (int x = piece.x; x < piece.x + piece.width; ++x)
                ++cover[y * kWidth + x];
    }
    const QRect frame(kSize, kSize, kWidth - 2 * kSize, kHeight - 2 * kSize);
    // Stops at the first wrong pixel, since one misplaced piece could otherwise print thousands of
    // failures.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(cover[y * kWidth + x], frame.contains(x, y) ? 0 : 1) << x << "," << y;
}

TEST(Shadow, FollowsTheFrame)
{
    // Only the first call reports true, so this test has to be the first in its process to call
    // it.
    EXPECT_TRUE(CKivShadow::Initialize());
    EXPECT_FALSE(CKivShadow::Initialize());
    QWidget frame(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frame.setFixedSize(1024, 738);
    frame.move(100, 80);
    frame.show();
    CKivShadow shadow;
    shadow.Create(&frame);
    QWidget* window = shadow.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), frame.frameGeometry().adjusted(-23, -23, 23, 23));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));

    frame.move(300, 200);
    // Moves and window state changes are given a turn of the event loop before the shadow is
    // checked; hide and show must take effect at once.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), frame.frameGeometry().topLeft() - QPoint(23, 23));

    frame.hide();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shadow.GetStatus() & (CKivShadow::Shown | CKivShadow::ParentShown), 0);
    frame.show();
    EXPECT_TRUE(window->isVisible());
    frame.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    frame.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

namespace {

// Builds the event by hand to set the held buttons and modifiers freely. The button argument is
// NoButton because a move is caused by none.
void MoveWith(QWidget* w, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), Qt::NoButton, buttons,
                  modifiers);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(TransArrow, LooksAndOneMessagePerPress)
{
    SpyOwner owner;
    owner.resize(300, 200);
    owner.move(50, 60);
    owner.show();
    CKivTransArrow arrow(169, 345, 343);
    // Create takes a screen rectangle, while the arrow ends up at (10, 20) in its owner's
    // coordinates.
    arrow.Create(&owner, QRect(owner.mapToGlobal(QPoint(10, 20)), QSize(31, 32)));
    arrow.show();
    EXPECT_EQ(arrow.geometry(), QRect(10, 20, 31, 32));
    EXPECT_EQ(arrow.ShownSkin(), 169u);

    struct Case {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        UINT skin;
    };
    // The pressed picture needs exactly the left button and no modifier. A second button or Shift
    // falls back to the hover picture.
    for (const Case& c : {Case{Qt::NoButton, Qt::NoModifier, 345}, Case{Qt::LeftButton, Qt::NoModifier, 343},
                          Case{Qt::LeftButton | Qt::RightButton, Qt::NoModifier, 345},
                          Case{Qt::LeftButton, Qt::ShiftModifier, 345}, Case{Qt::RightButton, Qt::NoModifier, 345}}) {
        MoveWith(&arrow, c.buttons, c.modifiers);
        EXPECT_EQ(arrow.ShownSkin(), c.skin) << int(c.buttons) << int(c.modifiers);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&arrow, &leave);
    EXPECT_EQ(arrow.ShownSkin(), 169u);

    // Without a notify window a press only changes the picture.
    MousePress(&arrow, QPoint(5, 5));
    EXPECT_TRUE(arrow.IsPressed());
    MouseRelease(&arrow, QPoint(5, 5));

    arrow.SetNotifyWindow(&owner);
    MousePress(&arrow, QPoint(5, 5));
    // Must stop here on failure, because the next line reads the first message. Its wParam tells
    // the owner which arrow was pressed.
    ASSERT_EQ(owner.Count(WM_KIV_ARROW_CLICKED), 1);
    EXPECT_EQ(owner.Of(WM_KIV_ARROW_CLICKED)[0].wParam, reinterpret_cast<WPARAM>(&arrow));
    MouseRelease(&arrow, QPoint(5, 5));
    // A right press adds no message, and the left press after it still does.
    MousePress(&arrow, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(owner.Count(WM_KIV_ARROW_CLICKED), 1);
    MousePress(&arrow, QPoint(5, 5));
    EXPECT_EQ(owner.Count(WM_KIV_ARROW_CLICKED), 2);

    // Placed again by screen coordinates after the owner moved.
    owner.move(120, 130);
    arrow.MoveWindow(QRect(owner.mapToGlobal(QPoint(200, 150)), QSize(31, 32)));
    EXPECT_EQ(arrow.pos(), QPoint(200, 150));
}
