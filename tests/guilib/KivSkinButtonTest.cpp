/*
 * Drives CKivSkinButton the way a dialog would, with mouse, key and window messages, and checks
 * the state, the chosen look and the WM_COMMAND messages that reach the owner. The fixture keeps
 * one SpyOwner that records what it receives, and Make() adds buttons to it, so a test can build a
 * whole radio group. Tests that depend on keyboard focus must call ShowActive() first.
 * Expectations that depend on posted messages are read after RunPosted().
 */
#include <gtest/gtest.h>

#include <memory>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include "GuiTestWindows.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivWindow.h"

using namespace GuiTest;

namespace {

// Four different values, so the colour in a Look tells which of the four states supplied it.
constexpr COLORREF kNormal = RGB(1, 1, 1);
constexpr COLORREF kOver = RGB(2, 2, 2);
constexpr COLORREF kSelected = RGB(3, 3, 3);
constexpr COLORREF kDisabled = RGB(4, 4, 4);
const RECT kRect{10, 10, 130, 49};

class SkinButton : public ::testing::Test {
protected:
    // A button in a shown owner window.
    CKivSkinButton& Make(DWORD style = 0, UINT id = 100, const RECT& rect = kRect)
    {
        auto button = std::make_unique<CKivSkinButton>();
        button->Create("OK", WS_CHILD | WS_VISIBLE | style, rect, &owner, id);
        button->SetTextColor(kNormal, kOver, kSelected, kDisabled);
        buttons.push_back(std::move(button));
        // The reference stays valid when more buttons are made: a growing vector moves the
        // unique_ptrs, not the buttons they point to.
        return *buttons.back();
    }
    // A widget gets the keyboard focus only in the active window, so showing the owner is not
    // enough for the focus cases.
    void ShowActive()
    {
        owner.show();
        QApplication::setActiveWindow(&owner);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }
    std::vector<Message> Clicks(UINT id) const
    {
        std::vector<Message> found;
        for (const Message& m : owner.Of(WM_COMMAND)) {
            // The low word of wParam holds the control id and the high word the notification code,
            // which is not filtered here.
            if (LOWORD(m.wParam) == static_cast<int>(id))
                found.push_back(m);
        }
        return found;
    }

    SpyOwner owner;
    // Declared after owner so that the buttons are destroyed first; a Qt parent that went first
    // would delete its children, and the unique_ptrs would delete them again.
    std::vector<std::unique_ptr<CKivSkinButton>> buttons;
};

} // namespace

TEST_F(SkinButton, KindComesFromTheButtonType)
{
    struct Case {
        DWORD style;
        int kind;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, CKivSkinButton::KindPush},
        {BS_AUTOCHECKBOX, CKivSkinButton::KindCheck},
        {BS_AUTORADIOBUTTON, CKivSkinButton::KindRadio},
        {BS_OWNERDRAW, CKivSkinButton::KindPush}, // 0x0B has the check bits but is no check box
        {BS_CHECKBOX, CKivSkinButton::KindPush},
        {BS_AUTOCHECKBOX | WS_GROUP, CKivSkinButton::KindCheck},
    };
    for (const Case& c : cases) {
        CKivSkinButton& button = Make(c.style | WS_TABSTOP);
        EXPECT_EQ(button.GetKind(), c.kind) << c.style;
        // Creation drops the tab stop and replaces the type bits with BS_OWNERDRAW, so afterwards
        // the kind can be asked only from GetKind(), no longer from the style.
        EXPECT_FALSE(KivWindowStyle(&button) & WS_TABSTOP);
        EXPECT_EQ(KivWindowStyle(&button) & BS_TYPEMASK, BS_OWNERDRAW);
    }
}

TEST_F(SkinButton, LookOrder)
{
    using B = CKivSkinButton;
    // The first six flags set the button's state, the next four say which optional skins it has,
    // and the rest is the expected Look. A skin flag that is false passes id 0 to SetSkin.
    struct Case {
        bool enabled, pushed, checked, keep, hover, focus;
        bool selectedSkin, overSkin, focusSkin, disabledSkin;
        B::eSkin skin;
        bool faceFill;
        COLORREF colour;
        B::eSkin overlay;
    };
    // The order is disabled, then pushed, checked or kept pressed, then hover, then focus, then
    // normal. Hover and focus count only if their skin exists, while a pressed button without a
    // selected skin gets SkinNone and a filled face.
    const Case cases[] = {
        // disabled wins over checked, and falls back to the normal skin
        {false, false, true, false, false, false, true, true, true, true, B::SkinDisabled, false, kDisabled,
         B::SkinNone},
        {false, false, false, false, false, false, true, true, true, false, B::SkinNormal, false, kDisabled,
         B::SkinNone},
        {true, true, false, false, false, false, true, true, true, true, B::SkinSelected, false, kSelected,
         B::SkinSelected},
        {true, true, false, false, false, false, false, true, true, true, B::SkinNone, true, kSelected,
         B::SkinSelected},
        {true, false, true, false, true, false, true, true, true, true, B::SkinSelected, false, kSelected,
         B::SkinSelected},
        // keep pressed beats hover
        {true, false, false, true, true, false, true, true, true, true, B::SkinSelected, false, kSelected,
         B::SkinSelected},
        {true, false, false, false, true, false, true, true, true, true, B::SkinOver, false, kOver, B::SkinOver},
        // hovered without a hover skin, focused with a focus skin
        {true, false, false, false, true, true, true, false, true, true, B::SkinFocus, false, kSelected,
         B::SkinSelected},
        {true, false, false, false, false, true, true, true, false, true, B::SkinNormal, false, kNormal,
         B::SkinNormal},
        {true, false, false, false, false, false, true, true, true, true, B::SkinNormal, false, kNormal,
         B::SkinNormal},
    };
    ShowActive();
    for (const Case& c : cases) {
        CKivSkinButton& button = Make(BS_AUTOCHECKBOX);
        button.SetSkin(152, c.selectedSkin ? 221 : 0, c.overSkin ? 155 : 0, c.disabledSkin ? 146 : 0,
                       c.focusSkin ? 218 : 0);
        button.setEnabled(c.enabled);
        button.SetState(c.pushed);
        button.SetCheck(c.checked);
        button.KeepPressed(c.keep);
        if (c.hover)
            Move(&button, QPoint(5, 5));
        if (c.focus)
            button.setFocus();
        const B::Look look = button.ChooseLook();
        // The pointer difference is the index of the case in the table, which names the failing
        // row.
        EXPECT_EQ(look.skin, c.skin) << &c - cases;
        EXPECT_EQ(look.faceFill, c.faceFill) << &c - cases;
        EXPECT_EQ(look.textColor, c.colour) << &c - cases;
        EXPECT_EQ(look.overlay, c.overlay) << &c - cases;
        button.setEnabled(false); // gives the focus back
    }
}

TEST_F(SkinButton, PushedLookFollowsThePointerAndReleaseOutsideDoesNothing)
{
    CKivSkinButton& check = Make(BS_AUTOCHECKBOX);
    owner.show();
    Press(&check, QPoint(5, 5));
    EXPECT_TRUE(check.GetState());
    // The button is 120 x 39, so x = 200 lies beyond its right edge and x = -3 beyond its left
    // one.
    Move(&check, QPoint(200, 5), true);
    EXPECT_FALSE(check.GetState());
    Move(&check, QPoint(6, 6), true);
    EXPECT_TRUE(check.GetState());
    Move(&check, QPoint(-3, 6), true);
    Release(&check, QPoint(-3, 6));
    EXPECT_FALSE(check.GetState());
    EXPECT_EQ(check.GetCheck(), 0);
    EXPECT_TRUE(Clicks(100).empty());

    Click(&check, QPoint(5, 5));
    EXPECT_EQ(check.GetCheck(), 1);
    ASSERT_EQ(Clicks(100).size(), 1u);
    EXPECT_EQ(HIWORD(Clicks(100)[0].wParam), BN_CLICKED);
    EXPECT_EQ(Clicks(100)[0].lParam, KivHandle(&check));
    // The double click counts as two clicks: the check goes from 1 to 0 and back to 1, and the
    // commands grow from 1 to 3.
    DoubleClick(&check, QPoint(5, 5));
    EXPECT_EQ(Clicks(100).size(), 3u);
    EXPECT_EQ(check.GetCheck(), 1);
}

TEST_F(SkinButton, RadioGroupStaysExclusive)
{
    // Group one: three radios; a second group starts with the fourth.
    CKivSkinButton& a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 1);
    CKivSkinButton& b = Make(BS_AUTORADIOBUTTON, 2);
    CKivSkinButton& c = Make(BS_AUTORADIOBUTTON, 3);
    CKivSkinButton& other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 4);
    owner.show();
    // Checked beforehand so that the test also sees whether a click in the first group reaches
    // into the second.
    other.SetCheck(1);
    c.SetCheck(1);
    RunPosted();
    Click(&a, QPoint(5, 5));
    RunPosted();
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_EQ(c.GetCheck(), 0);
    EXPECT_EQ(other.GetCheck(), 1);
    // From the middle of the group the walk wraps to its start.
    Key(&b, Qt::Key_Space);
    // Press and release of the space bar together make one click, as the single command counted
    // below shows.
    Key(&b, Qt::Key_Space, QEvent::KeyRelease);
    RunPosted();
    EXPECT_EQ(a.GetCheck(), 0);
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(Clicks(2).size(), 1u);
}

TEST_F(SkinButton, CheckMessages)
{
    CKivSkinButton& push = Make(BS_PUSHBUTTON, 1);
    CKivSkinButton& check = Make(BS_AUTOCHECKBOX, 2);
    EXPECT_EQ(SendMessage(&push, BM_SETCHECK, 1), 0);
    EXPECT_EQ(SendMessage(&push, BM_GETCHECK), 0);
    SendMessage(&check, BM_SETCHECK, 1);
    EXPECT_EQ(SendMessage(&check, BM_GETCHECK), 1);
    // This message clears the check mark. Neither it nor BM_SETCHECK tells the owner anything, so
    // its message list stays empty.
    SendMessage(&check, WM_KIV_RADIO_INFO);
    EXPECT_EQ(check.GetCheck(), 0);
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(SkinButton, EnterSendsCommandZeroAndGoesNoFurther)
{
    CKivSkinButton& button = Make(BS_PUSHBUTTON, 77);
    Key(&button, Qt::Key_Return);
    ASSERT_EQ(owner.messages.size(), 1u); // sent, not posted
    EXPECT_EQ(owner.messages[0].wParam, MAKEWPARAM(77, 0));
    EXPECT_EQ(owner.messages[0].lParam, KivHandle(&button));
    EXPECT_EQ(owner.keysSeen, 0);
    // A key the button does not use travels on to the owner, unlike Return above.
    Key(&button, Qt::Key_A);
    EXPECT_EQ(owner.keysSeen, 1);
}

TEST_F(SkinButton, TextBoxByLayout)
{
    using B = CKivSkinButton;
    CKivSkinButton& button = Make(BS_PUSHBUTTON, 1, RECT{0, 0, 60, 60});
    button.SetIcon(7004, 0, QPoint(0, 4), B::Layout4); // a 21 x 21 icon
    const RECT r{0, 0, 60, 60};
    const QFont& font = button.GetBtnFont();

    button.SetWindowText("Go");
    B::TextPlacement place = button.PlaceText(r, B::Layout4, font);
    // The text begins at 21, the height of the icon; adding the icon's offset of 4 would give 25.
    EXPECT_EQ(place.box.top, 21);
    EXPECT_TRUE(place.flags & Qt::TextSingleLine);
    button.SetWindowText("A text far wider than sixty pixels");
    place = button.PlaceText(r, B::Layout4, font);
    // The long text does not fit the 60 pixels on one line, so the flags change from single line
    // to word wrap.
    EXPECT_TRUE(place.flags & Qt::TextWordWrap);
    EXPECT_FALSE(place.flags & Qt::TextSingleLine);

    place = button.PlaceText(r, B::Layout5, font);
    // Text to the right of the centred icon: (60 - 21) / 2 is 19 in integers, plus offset 0, icon
    // width 21 and a gap of 5 gives 45.
    EXPECT_EQ(place.box.left, (60 - 21) / 2 + 0 + 21 + 5);
    place = button.PlaceText(r, B::Layout6, font);
    // This layout ignores the icon and leaves 2 pixels free on either side, cutting long text with
    // an ellipsis.
    EXPECT_EQ(place.box.left, 2);
    EXPECT_EQ(place.box.right, 58);
    EXPECT_TRUE(place.ellipsis);
    EXPECT_FALSE(button.PlaceText(r, B::NoText, font).draw);
    // A value of 9 matches no layout and has to end in no text being drawn.
    EXPECT_FALSE(button.PlaceText(r, static_cast<B::eTextLayout>(9), font).draw);
}
