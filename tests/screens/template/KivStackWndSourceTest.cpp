/*
 * Tests the panel of input source buttons: which buttons a location offers, how a click or a
 * loaded element picks one, and what the owner is told. The set of buttons comes from
 * state.m_nLocation when the panel is created or reset, so the location must be set before either
 * call. Notices to the owner are counted through SpyOwner, and message box texts through
 * MessageBoxScript.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "documents/content/KivElement.h"
#include "guilib/KivCheckBox.h"
#include "platform/KivWindow.h"
#include "screens/template/KivStackWndSource.h"

namespace {

class StackWndSourceTest : public ::testing::Test {
protected:
    void Make(int location, int width = 328)
    {
        state.m_nLocation = location;
        panel.Create(&owner, WS_CHILD | WS_VISIBLE, {0, 0, width, 600}, 7010);
        panel.SetOwner(&owner);
        owner.show();
    }
    // Gathers all checked buttons rather than the first, so two checked at once would show up.
    std::vector<int> Checked() const
    {
        std::vector<int> checked;
        for (int i = 0; i < panel.ButtonCount(); ++i) {
            if (panel.Button(i)->GetCheck())
                checked.push_back(i);
        }
        return checked;
    }
    void Click(int index)
    {
        MouseClick(panel.Button(index), {10, 10});
    }
    // The element lives on the stack, so posted work is run before it goes out of scope.
    void Load(int sourceId)
    {
        CKivInSrc element;
        element.m_nSourceType = sourceId;
        panel.LoadFromElement(&element);
        RunPosted();
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    SpyOwner owner;
    CKivStackWndSource panel;
};

} // namespace

TEST_F(StackWndSourceTest, TheLocationDecidesTheButtonsAndTheirIds)
{
    const QString tv = "TV (" + GetLangString(4376) + ")";
    const QString hdmi1 = "HDMI1 (" + GetLangString(4377) + ")";
    // Outer index is the location, inner index the button position. Control ids follow the
    // position, not the input: PC is 9804 under location 1 but 9802 under location 2.
    const std::vector<std::vector<QString>> rows = {
        {tv, hdmi1, "HDMI2", "HDMI3", "AV"},
        {tv, hdmi1, "HDMI2", "AV", "PC"},
        {tv, "HDMI2", "PC", "DVI", "Component", hdmi1, "HDMI3", "AV", "Display Port"},
    };
    for (int location = 0; location < 3; ++location) {
        state.m_nLocation = location;
        panel.Reset();
        ASSERT_EQ(panel.ButtonCount(), int(rows[location].size())) << location;
        for (int i = 0; i < panel.ButtonCount(); ++i) {
            EXPECT_EQ(KivControlId(panel.Button(i)), 9800 + i);
            EXPECT_EQ(panel.FindButtonIndex(rows[location][i]), i);
            // The id lookup follows the same texts.
            EXPECT_EQ(panel.ButtonIndexForSource(CKivStackWndSource::SourceIdFromName(rows[location][i])), i);
        }
        EXPECT_EQ(Checked(), std::vector<int>{0});
    }
    EXPECT_EQ(CKivStackWndSource::SourceIdFromName("Display Port"), 14);
    // 18 is also the id that a click on TV gives, so a name without its bracketed text ends up as
    // TV.
    EXPECT_EQ(CKivStackWndSource::SourceIdFromName("HDMI1"), 18) << "the bracketed text is part of the name";
    EXPECT_EQ(panel.ButtonIndexForSource(99), -1);
    EXPECT_TRUE(owner.messages.empty()) << "Reset posts nothing";
}

TEST_F(StackWndSourceTest, AClickChoosesOneInputAndTellsTheOwnerEachTime)
{
    Make(1);
    Click(4);
    EXPECT_EQ(panel.m_nSourceId, 3); // PC
    EXPECT_EQ(Checked(), std::vector<int>{4});
    Click(4); // already checked: stays checked, told again
    EXPECT_EQ(Checked(), std::vector<int>{4});
    Click(0);
    EXPECT_EQ(panel.m_nSourceId, 18);
    EXPECT_EQ(Checked(), std::vector<int>{0});
    EXPECT_EQ(owner.Count(WM_KIV_SOURCE_CHANGED), 3);
}

TEST_F(StackWndSourceTest, AnInputTheLocationDoesNotOfferIsSetBackToTv)
{
    // A known input the location lacks is replaced by TV, with one message box and one notice. An
    // id that is not known at all is left alone and nobody is told.
    struct Case {
        int location, source;
        bool reset;
        std::vector<int> checked;
        int kept;
    };
    const Case cases[] = {
        {0, 3, true, {0}, 18}, // PC under Location 0
        {0, 17, false, {3}, 17},
        {1, 17, true, {0}, 18}, // HDMI3 under Location 1
        {1, 3, false, {4}, 3},
        {2, 3, false, {2}, 3},
        {2, 99, false, {}, 99}, // unknown: nothing checked, the id kept
    };
    for (const Case& c : cases) {
        state.m_nLocation = c.location;
        panel.Reset();
        panel.SetOwner(&owner);
        // Cleared after Reset, so the count below covers Load alone.
        owner.messages.clear();
        MessageBoxScript boxes;
        Load(c.source);
        EXPECT_EQ(panel.m_nSourceId, c.kept) << c.location << " " << c.source;
        EXPECT_EQ(Checked(), c.checked) << c.location << " " << c.source;
        EXPECT_EQ(boxes.texts, c.reset ? QStringList{GetLangString(4326)} : QStringList{});
        EXPECT_EQ(owner.Count(WM_KIV_SOURCE_CHANGED), c.reset ? 1 : 0);
    }
}

TEST_F(StackWndSourceTest, TheSecondColumnFollowsTheWidthUntilAReset)
{
    Make(2, 400);
    // At width 400 the columns are 200 wide and first-column buttons reach 20 further, to 220.
    // After Reset the same rule gives 164 and 184, as for a panel 328 wide.
    EXPECT_EQ(panel.Button(0)->geometry(), QRect(0, 0, 220, 38));
    EXPECT_EQ(panel.Button(5)->geometry(), QRect(200, 10, 200, 38));
    panel.Reset();
    EXPECT_EQ(panel.Button(4)->geometry(), QRect(0, 160, 184, 38));
    EXPECT_EQ(panel.Button(5)->geometry(), QRect(164, 0, 164, 38));
}
