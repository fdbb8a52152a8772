/*
 * Exercises the text format panel: font, size, colour, styles and alignment. SetState fills the
 * controls without a notice, whereas a user's change updates the state and sends the owner
 * WM_KIV_TEXT_FORMAT_CHANGED with the address of a code. The tests fill the panel, act on a
 * control, then compare GetState() with the codes the owner received. Codes() empties the record
 * as it reads, so each call covers the steps since the one before.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include "ControlsTestSupport.h"
#include "controls/KivComboBox.h"
#include "controls/KivEditCtrl.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivWindow.h"
#include "screens/template/KivEditText.h"

namespace {

class EditTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 600);
        panel = new CKivEditText(&owner);
        panel->setGeometry(0, 0, 330, 517);
        owner.show();
        // Runs and drops what building and showing the panel may have sent, so the record starts
        // empty.
        RunPosted();
        owner.messages.clear();
    }
    // The cast is unchecked: the caller has to name the class that belongs to the id.
    template <class T> T* Child(int id) { return static_cast<T*>(KivFindControl(panel, id)); }
    CKivEditCtrl* SizeBox() { return Child<CKivEditCtrl>(CKivEditText::IdSize); }
    // The codes the owner read from each notice, in order.
    std::vector<int> Codes()
    {
        // The codes are read through their addresses after the posted messages have run, so each
        // entry shows the value found there at that time.
        RunPosted();
        std::vector<int> codes;
        for (const SpyMessage& m : owner.Of(WM_KIV_TEXT_FORMAT_CHANGED))
            codes.push_back(*reinterpret_cast<const int*>(m.wParam));
        owner.messages.clear();
        return codes;
    }
    // Sends the panel the command that a button click produces, without needing the button's
    // position.
    void Click(int id) { SendMessage(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Fill(COLORREF color, int alignment = 0) { panel->SetState("Arial", 930, color, 0, 0, 0, alignment, 0, 1.0f); }

    SpyOwner owner;
    CKivEditText* panel = nullptr;
};

TEST_F(EditTextTest, SetStateShowsSizeAndReportsNothing)
{
    // A COLORREF keeps red in its low byte, so 0x0099FF is red 255, green 153, blue 0, the colour
    // of swatch 6.
    Fill(0x0099FF, 1);
    EXPECT_EQ(SizeBox()->text(), "50");
    const TextFormatState state = panel->GetState();
    EXPECT_EQ(state.size, 50);
    EXPECT_EQ(state.alignment, 1);
    EXPECT_EQ(panel->GetSelectedSwatch(), 6);
    EXPECT_TRUE(Child<CKivSkinButton>(CKivEditText::IdAlignCenter)->IsKeepPressed());
    EXPECT_TRUE(Codes().empty());

    Fill(0x123456);
    EXPECT_EQ(panel->GetSelectedSwatch(), -1);
    // The same 930 shows as 50 with a last argument of 1.0 and as 100 with 0.5, so the size shown
    // is divided by that scale.
    panel->SetState("Arial", 930, 0, 1, 0, 1, 0, 0, 0.5f);
    EXPECT_EQ(SizeBox()->text(), "100");
    EXPECT_TRUE(Child<CKivSkinButton>(CKivEditText::IdBold)->IsKeepPressed());
    EXPECT_FALSE(Child<CKivSkinButton>(CKivEditText::IdItalic)->IsKeepPressed());
    EXPECT_TRUE(Child<CKivSkinButton>(CKivEditText::IdUnderline)->IsKeepPressed());
}

TEST_F(EditTextTest, SizeBoxClampsAndCommits)
{
    Fill(0);
    SizeBox()->clear();
    Codes();
    // Typing 250 goes past the upper limit and is cut to 200 at once, without waiting for a
    // commit.
    QTest::keyClicks(SizeBox(), "250");
    EXPECT_EQ(SizeBox()->text(), "200");
    EXPECT_EQ(panel->GetState().size, 200);
    EXPECT_EQ(Codes().back(), CKivEditText::CodeSize);

    SizeBox()->clear();
    QTest::keyClicks(SizeBox(), "5");
    EXPECT_EQ(SizeBox()->text(), "5"); // stays until the commit
    // Too small a number is handled differently: the state holds the lower limit straight away,
    // while the box keeps the 5, since more digits may follow.
    EXPECT_EQ(panel->GetState().size, 20);
    QTest::keyClick(SizeBox(), Qt::Key_Return);
    EXPECT_EQ(SizeBox()->text(), "20");

    SizeBox()->clear();
    // The commit message has to cope with an empty box too; it puts 20 back.
    SendMessage(panel, WM_KIV_EDIT_COMMIT);
    EXPECT_EQ(SizeBox()->text(), "20");
    EXPECT_EQ(panel->GetState().size, 20);

    QTest::keyClick(SizeBox(), Qt::Key_Down); // wraps to the top of the range
    EXPECT_EQ(SizeBox()->text(), "200");
}

TEST_F(EditTextTest, SwatchClickAndColourDialog)
{
    Fill(0);
    // The rectangle includes its left and top edges but not its right and bottom ones, so the
    // first click hits swatch 7 and the click at (right, bottom) falls outside it.
    const RECT r = CKivEditText::SwatchRect(7);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(r.left, r.top));
    EXPECT_EQ(panel->GetSelectedSwatch(), 7);
    EXPECT_EQ(panel->GetState().color, 0x00FFFFu);
    EXPECT_EQ(Codes(), std::vector<int>{CKivEditText::CodeColor});

    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(r.right, r.bottom)); // between swatches
    EXPECT_EQ(panel->GetSelectedSwatch(), 7);
    EXPECT_TRUE(Codes().empty());

    // A dialog colour equal to a swatch selects none.
    panel->SetColorDialog([](QWidget*, QColor& c) {
        c = QColor(255, 0, 0);
        return true;
    });
    Click(CKivEditText::IdColor);
    EXPECT_EQ(panel->GetSelectedSwatch(), -1);
    // Red 255 sits in the low byte, so QColor(255, 0, 0) is stored as 0x0000FF.
    EXPECT_EQ(panel->GetState().color, 0x0000FFu);
    EXPECT_EQ(Codes(), std::vector<int>{CKivEditText::CodeColor});

    // Returning false stands for a cancelled dialog, after which no notice may be sent.
    panel->SetColorDialog([](QWidget*, QColor&) { return false; });
    Click(CKivEditText::IdColor);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(EditTextTest, StylesAndAlignment)
{
    Fill(0);
    // The owner reads the code when it handles the notice.
    Click(CKivEditText::IdBold);
    EXPECT_EQ(panel->GetState().bold, 1);
    EXPECT_EQ(Codes(), std::vector<int>{CKivEditText::CodeBold});
    Click(CKivEditText::IdBold);
    EXPECT_EQ(panel->GetState().bold, 0);
    EXPECT_EQ(Codes(), std::vector<int>{CKivEditText::CodeBold});
    Click(CKivEditText::IdItalic);
    Click(CKivEditText::IdUnderline);
    EXPECT_EQ(panel->GetState().italic, 1);
    EXPECT_EQ(panel->GetState().underline, 1);
    // Both clicks come before a single Codes() call, so the two notices are read together, and
    // each gives 6.
    EXPECT_EQ(Codes(), (std::vector<int>{6, 6}));

    Click(CKivEditText::IdAlignRight);
    EXPECT_EQ(panel->GetState().alignment, 2);
    EXPECT_EQ(Codes(), std::vector<int>{CKivEditText::CodeAlignment});
    // Alignment 3 has no button of its own: the right button is shown pressed, yet the state must
    // still return 3.
    panel->SetState("Arial", 930, 0, 0, 0, 0, 3, 0, 1.0f);
    EXPECT_EQ(panel->GetState().alignment, 3);
    EXPECT_FALSE(Child<CKivSkinButton>(CKivEditText::IdAlignLeft)->IsKeepPressed());
    EXPECT_TRUE(Child<CKivSkinButton>(CKivEditText::IdAlignRight)->IsKeepPressed());
}

TEST_F(EditTextTest, FontListAndFaces)
{
    const std::vector<QString>& names = panel->GetFontNames();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    auto* combo = Child<CKivComboBox>(CKivEditText::IdFont);
    EXPECT_EQ(combo->GetCount(), static_cast<int>(names.size()));
    // Before any SetState, entry 21 is selected, which takes at least 22 fonts; with fewer nothing
    // is.
    EXPECT_EQ(combo->GetCurSel(), names.size() > 21 ? 21 : -1);

    // Case is ignored and the start of a name is enough: "Arial N" finds entry 2, and "DejaVu" the
    // first of its two matches, 3. An empty face gives -1, although it would fit the start of any
    // name.
    const std::vector<QString> list = {"Arial", "Arial Black", "Arial Narrow", "DejaVu Sans", "DejaVu Sans Mono"};
    struct Case {
        const char* face;
        int expected;
    } cases[] = {{"Arial", 0}, {"arial", 0}, {"Arial N", 2}, {"dejavu sans mono", 4}, {"DejaVu", 3},
                 {"Verdana", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CKivEditText::FindFace(list, c.face), c.expected) << c.face;

    // A face that is not installed shows the family standing in for it and keeps the given face.
    panel->SetState("No Such Face", 930, 0, 0, 0, 0, 0, 0, 1.0f);
    const int standIn = CKivEditText::FindFace(names, QFontInfo(QFont("No Such Face")).family());
    // Which family stands in depends on the fonts installed, so the selection is checked just when
    // that family is in the list.
    if (standIn >= 0) {
        EXPECT_EQ(combo->GetCurSel(), standIn);
    }
    EXPECT_EQ(panel->GetState().face, "No Such Face");
    panel->SetState(names.front(), 930, 0, 0, 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(Codes().empty());
}

} // namespace
