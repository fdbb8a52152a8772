/*
 * Drives a combo box and its drop-down list with mouse, keys and wheel, and checks the row it
 * keeps, the arrow state and the CBN_SELCHANGE notices its parent receives. The fixture builds a
 * fresh combo in a spy parent, and a test can call Make again for the font-list or input-source
 * kind. Hovering moves the list's own selection, while the combo's remembered row changes when a
 * choice is made or a row is set. RunPosted comes before the notices are counted, so posted ones
 * are included.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include "ControlsTestSupport.h"
#include "controls/KivComboBox.h"
#include "controls/KivDropDownListBox.h"
#include "core/KivAppState.h"
#include "platform/KivWindow.h"

namespace {

constexpr UINT kId = 2501;

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(400, 300);
        Make(false, false);
        parent.show();
    }
    // Replaces the combo of an earlier call. An input-source combo gets no rows here because it
    // fills its list when opened.
    void Make(bool fontList, bool inputSource)
    {
        combo = std::make_unique<CKivComboBox>(false);
        combo->Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 160, 40}, &parent, kId);
        combo->InitDropList(110, false, fontList, false, inputSource);
        if (!inputSource) {
            for (const char* row : {"Picture", "Video", "Text"})
                combo->AddString(QString::fromLatin1(row));
        }
    }
    // CBN_SELCHANGE notices the parent got.
    int Notices() const
    {
        // Counts and checks in one pass: a WM_COMMAND with another id, code or sender fails the
        // test that asked.
        int n = 0;
        for (const SpyMessage& m : parent.Of(WM_COMMAND)) {
            EXPECT_EQ(m.wParam, MAKEWPARAM(kId, CBN_SELCHANGE));
            EXPECT_EQ(m.lParam, KivHandle(combo.get()));
            ++n;
        }
        return n;
    }
    void Click() { MousePress(combo.get(), QPoint(20, 10)); }
    // A delta of 120 is one wheel notch; a negative delta moves towards later rows.
    void Wheel(int delta)
    {
        QWheelEvent e(QPointF(20, 10), QPointF(combo->mapToGlobal(QPoint(20, 10))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo.get(), &e);
        RunPosted();
    }
    CKivDropDownListBox* list() { return combo->GetDropList().GetList(); }

    // Declared before the combo, so the combo is destroyed while its parent window still exists.
    SpyOwner parent;
    std::unique_ptr<CKivComboBox> combo;
};

} // namespace

TEST_F(ComboBoxTest, ListOpensUnderTheComboAsWideAsIt)
{
    EXPECT_EQ(combo->height(), CKivComboBox::kHeight);
    Click();
    EXPECT_TRUE(combo->GetDropList().isVisible());
    EXPECT_EQ(CKivComboBox::GetOpenCombo(), combo.get());
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowOpen);
    EXPECT_EQ(combo->GetDropList().pos(), combo->mapToGlobal(QPoint(0, 30)));
    // The width is the combo's, 160 - 10 = 150. The height of 110 given to InitDropList makes a
    // window 111 high.
    EXPECT_EQ(combo->GetDropList().size(), QSize(150, 111));
}

TEST_F(ComboBoxTest, SecondClickClosesWithoutANotice)
{
    combo->SetCurSel(1);
    Click();
    // The list's selection now differs from the combo's row 1, so closing without a notice shows
    // that a hover is not a choice.
    MouseMove(list()->viewport(), QPoint(20, 70)); // hovers row 2
    Click();
    RunPosted();
    EXPECT_FALSE(combo->GetDropList().isVisible());
    EXPECT_EQ(CKivComboBox::GetOpenCombo(), nullptr);
    EXPECT_EQ(Notices(), 0);
}

TEST_F(ComboBoxTest, ClickOnTheComboWhileOpenReachesTheListAndClosesIt)
{
    // Through the window system: the open pop-up takes the press, so the
    // combo box does not reopen its list.
    Click();
    ASSERT_EQ(QApplication::activePopupWidget(), &combo->GetDropList());
    QTest::mouseClick(combo.get(), Qt::LeftButton, {}, QPoint(20, 10));
    RunPosted();
    EXPECT_FALSE(combo->GetDropList().isVisible());
    EXPECT_EQ(Notices(), 0);
}

TEST_F(ComboBoxTest, ChoosingTheSelectedRowStillNotifies)
{
    combo->SetCurSel(1);
    Click();
    EXPECT_EQ(list()->GetCurSel(), 1);
    Key(list(), Qt::Key_Return, false);
    // A notice comes even though the row stays 1, so an owner can react to the same row being
    // chosen again.
    RunPosted();
    EXPECT_EQ(Notices(), 1);
    EXPECT_FALSE(combo->GetDropList().isVisible());
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowNormal);
    EXPECT_EQ(combo->GetRememberedRow(), 1);
}

TEST_F(ComboBoxTest, ChoosingAHoveredRowRemembersIt)
{
    Click();
    MouseMove(list()->viewport(), QPoint(20, 70));
    MousePress(list()->viewport(), QPoint(20, 70));
    RunPosted();
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(combo->GetRememberedRow(), 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(ComboBoxTest, EveryWheelStepNotifiesAlsoAtTheEnds)
{
    // Starting at row 1, the five steps lead to 2, 2, 1, 0 and 0. The row changes three times but
    // five notices are sent.
    combo->SetCurSel(1);
    Wheel(-120);
    EXPECT_EQ(combo->GetCurSel(), 2);
    Wheel(-120);
    EXPECT_EQ(combo->GetCurSel(), 2);
    Wheel(120);
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(Notices(), 5);
}

TEST_F(ComboBoxTest, ClosingWithoutAChoiceRestoresTheRow)
{
    combo->SetCurSel(0);
    // The second way presses at (-40, 400), outside the 150 by 111 list. The bodies run after
    // Click has opened the list.
    const std::function<void()> closes[] = {
        [&] { Key(list(), Qt::Key_Escape, false); },
        [&] { MousePress(&combo->GetDropList(), QPoint(-40, 400)); },
    };
    for (const auto& close : closes) {
        Click();
        MouseMove(list()->viewport(), QPoint(20, 70));
        // The hover has moved the list to row 2, so finding row 0 afterwards proves it was
        // restored.
        EXPECT_EQ(list()->GetCurSel(), 2);
        close();
        RunPosted();
        EXPECT_FALSE(combo->GetDropList().isVisible());
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowNormal);
    }
    EXPECT_EQ(Notices(), 0);
}

TEST_F(ComboBoxTest, DisabledComboKeepsItsRowAndClosesItsList)
{
    combo->SetCurSel(1);
    Click();
    combo->setEnabled(false);
    EXPECT_FALSE(combo->GetDropList().isVisible());
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowNormal);
    // While disabled, the new row reaches the list but not the remembered row, which stays 1 until
    // the combo is enabled.
    combo->SetCurSel(2);
    EXPECT_EQ(combo->GetRememberedRow(), 1);
    combo->setEnabled(true);
    EXPECT_EQ(combo->GetRememberedRow(), 2) << "enabling takes the list's row";
}

TEST_F(ComboBoxTest, ArrowLightsUnderThePointer)
{
    // In the 150 wide combo, x 140 lies on the arrow and x 20 on the text part.
    MouseMove(combo.get(), QPoint(140, 10));
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowHover);
    MouseMove(combo.get(), QPoint(20, 10));
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowNormal);
    MouseMove(combo.get(), QPoint(140, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(combo.get(), &leave);
    EXPECT_EQ(combo->GetArrowState(), CKivComboBox::ArrowNormal);
}

TEST_F(ComboBoxTest, InputSourceRowsFollowTheLocationOnEveryOpen)
{
    Make(false, true);
    CKivAppState state;
    CKivAppStateInstall install(state);
    // Locations 0 and 1 give 5 rows, the other two tried here 9. Going from 7 back to 0 below also
    // makes the list shrink.
    const std::pair<int, int> counts[] = {{0, 5}, {1, 5}, {2, 9}, {7, 9}};
    for (const auto& [location, rows] : counts) {
        state.m_nLocation = location;
        Click();
        EXPECT_EQ(combo->GetCount(), rows) << location;
        // Closes the list, so the next round's click opens it and rebuilds the rows for the new
        // location.
        Click();
    }
    state.m_nLocation = 0;
    Click();
    EXPECT_EQ(combo->GetText(0), QStringLiteral("TV (Tuner)"));
    EXPECT_EQ(combo->GetText(3), QStringLiteral("HDMI3"));
    Click();
    // Both locations have 5 rows but differ in row 3, so the rebuild cannot depend on the count
    // alone.
    state.m_nLocation = 1;
    Click();
    EXPECT_EQ(combo->GetText(3), QStringLiteral("PC"));
    Key(list(), Qt::Key_Down, true);
    Key(list(), Qt::Key_Return, false);
    RunPosted();
    const int chosen = combo->GetCurSel();
    // Opening rebuilds the rows, and the chosen row has to survive that.
    Click();
    Click(); // the closing click does not rebuild
    EXPECT_EQ(combo->GetCurSel(), chosen);
}

TEST_F(ComboBoxTest, FontListRowsHaveTheirOwnFaces)
{
    Make(true, false);
    // A font row's text doubles as its font family, so "Picture" is asked for as a face.
    EXPECT_EQ(list()->RowFont(0).family(), QStringLiteral("Picture"));
    EXPECT_EQ(list()->RowFont(2).pixelSize(), 16);
}
