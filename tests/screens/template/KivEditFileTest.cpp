/*
 * Drives the panel that edits a picture, video or input source zone, with a spy window standing in
 * as the canvas that owns it. Clicks and list messages go into the panel; the tests then look at
 * the zone it changed and at the messages the canvas received. Zones belong to the test and the
 * panel works on them through a plain pointer, so a zone has to outlive its use there. Show() puts
 * a zone in the panel and empties the message record, so that what is counted afterwards comes
 * from the step under test.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "core/KivLanguage.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivVideo.h"
#include "guilib/KivCheckBox.h"
#include "screens/template/KivEditFile.h"

namespace {

// The shape matters to the offer of types: a picture zone that allows video also offers an input
// source when it is wide, but not when it is square.
constexpr RECT kWide = {0, 0, 1600, 900};
constexpr RECT kSquare = {0, 0, 800, 800};

// Types other than picture and video get a CKivInSrc. The type is also set on the object, since
// the class alone does not carry the value passed in.
std::unique_ptr<CKivElement> MakeZone(int type, const RECT& r, int active, int mutableZone = 1)
{
    std::unique_ptr<CKivElement> zone;
    switch (type) {
    case KIV_ELEMENT_IMAGE: zone = std::make_unique<CKivImage>(); break;
    case KIV_ELEMENT_VIDEO: zone = std::make_unique<CKivVideo>(); break;
    default: zone = std::make_unique<CKivInSrc>(); break;
    }
    zone->SetType(type);
    zone->SetRect(r);
    zone->m_bVideoAllowed = active;
    zone->m_bIsMutable = mutableZone;
    return zone;
}

class EditFileTest : public ::testing::Test {
protected:
    // The home is reset before the panel is built, so a panel never starts on what an earlier test
    // left there. The panel is a child of the canvas, which deletes it.
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        canvas.resize(1024, 560);
        panel = new CKivEditFile(&canvas);
        panel->setGeometry(660, 17, 330, 517);
        canvas.show();
        panel->show();
        // wParam holds the address of an int that need not live beyond the message, so the value
        // is copied out here and not read later from the recorded messages.
        canvas.onMessage = [this](const SpyMessage& m) {
            if (m.msg == WM_KIV_ZONE_TYPE_CHANGED)
                asked.push_back(*reinterpret_cast<const int*>(m.wParam));
        };
    }
    void Click(int type)
    {
        MouseClick(&panel->TypeButton(type), {10, 10});
    }
    // Gives wParam and lParam of each content notice in order of arrival, so one comparison checks
    // both the values and how many notices came.
    std::vector<std::pair<int, int>> ContentChanges() const
    {
        std::vector<std::pair<int, int>> forms;
        for (const SpyMessage& m : canvas.Of(WM_KIV_ZONE_CONTENT_CHANGED))
            forms.emplace_back(int(m.wParam), int(m.lParam));
        return forms;
    }
    // Posted messages are run before the record is cleared; otherwise a late one from SetElement
    // would be counted with the next step.
    void Show(CKivElement* zone, bool portrait = false)
    {
        panel->SetElement(zone, portrait);
        RunPosted();
        canvas.messages.clear();
    }

    // Members are destroyed in reverse order, so the canvas and its panel go while the application
    // state is still installed.
    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    SpyOwner canvas;
    CKivEditFile* panel = nullptr;
    // The types asked for with WM_KIV_ZONE_TYPE_CHANGED, read while the message runs.
    std::vector<int> asked;
};

} // namespace

TEST_F(EditFileTest, TheZoneDecidesWhichTypesAreOffered)
{
    struct Case {
        int type, active;
        RECT rect;
        bool portrait;
        bool videos, inputSource;
    };
    // A zone's own type stays on offer even against its shape, as the last row shows. A picture
    // zone gains video with active 1 and portrait off, and an input source needs the wide
    // rectangle as well. A video zone offers an input source by shape and portrait alone, even
    // with active 0.
    const Case cases[] = {
        {KIV_ELEMENT_IMAGE, 0, kWide, false, false, false},
        {KIV_ELEMENT_IMAGE, 1, kSquare, false, true, false},
        {KIV_ELEMENT_IMAGE, 1, kWide, false, true, true},
        {KIV_ELEMENT_IMAGE, 1, kWide, true, false, false},
        {KIV_ELEMENT_VIDEO, 0, kSquare, false, true, false},
        {KIV_ELEMENT_VIDEO, 0, kWide, false, true, true},
        {KIV_ELEMENT_VIDEO, 0, kWide, true, true, false},
        {KIV_ELEMENT_INPUTSOURCE, 0, kSquare, true, true, true},
    };
    for (const Case& c : cases) {
        // Packs type, active and portrait into one number for the failure text. The rectangle is
        // not in it, so a square and a wide case can show the same number.
        SCOPED_TRACE(c.type * 100 + c.active * 10 + c.portrait);
        const auto zone = MakeZone(c.type, c.rect, c.active);
        panel->SetElement(zone.get(), c.portrait);
        EXPECT_TRUE(panel->TypeButton(KIV_ELEMENT_IMAGE).isEnabled());
        EXPECT_EQ(panel->TypeButton(KIV_ELEMENT_VIDEO).isEnabled(), c.videos);
        EXPECT_EQ(panel->TypeButton(KIV_ELEMENT_INPUTSOURCE).isEnabled(), c.inputSource);
        // The zone's own button is held pressed over its list panel.
        for (int type = KIV_ELEMENT_INPUTSOURCE; type <= KIV_ELEMENT_IMAGE; ++type)
            EXPECT_EQ(panel->TypeButton(type).IsKeepPressed(), type == c.type);
        EXPECT_EQ(panel->ImagePanel().isVisible(), c.type == KIV_ELEMENT_IMAGE);
        EXPECT_EQ(panel->VideoPanel().isVisible(), c.type == KIV_ELEMENT_VIDEO);
        EXPECT_EQ(panel->SourcePanel().isVisible(), c.type == KIV_ELEMENT_INPUTSOURCE);
    }
    EXPECT_TRUE(asked.empty()) << "showing a zone never asks for a type";
}

TEST_F(EditFileTest, AnotherTypeButtonAsksTheCanvasUnlessTheZoneIsFixed)
{
    const auto zone = MakeZone(KIV_ELEMENT_IMAGE, kWide, 1);
    Show(zone.get());
    Click(KIV_ELEMENT_IMAGE); // the zone's own type
    EXPECT_TRUE(asked.empty());
    Click(KIV_ELEMENT_VIDEO);
    Click(KIV_ELEMENT_INPUTSOURCE);
    EXPECT_EQ(asked, (std::vector<int>{KIV_ELEMENT_VIDEO, KIV_ELEMENT_INPUTSOURCE}));
    // The panel turns to the last type clicked by itself, although nothing here replaces the zone.
    EXPECT_TRUE(panel->SourcePanel().isVisible());

    asked.clear();
    // The last argument clears m_bIsMutable. The panel must then neither ask for another type nor
    // leave the picture list.
    const auto fixed = MakeZone(KIV_ELEMENT_IMAGE, kWide, 1, 0);
    Show(fixed.get());
    Click(KIV_ELEMENT_VIDEO);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(panel->TypeButton(KIV_ELEMENT_IMAGE).IsKeepPressed());
    EXPECT_TRUE(panel->ImagePanel().isVisible());
}

TEST_F(EditFileTest, PictureReportsChangeTheZoneWithinItsHundredSlots)
{
    auto owned = MakeZone(KIV_ELEMENT_IMAGE, kWide, 1);
    auto* zone = static_cast<CKivImage*>(owned.get());
    const QString first = MakePicture(dir, "first.png", 32, 18);
    const QString last = MakePicture(dir, "last.png", 32, 18);
    // SetFile writes to the current slot, so the index is set before each file. Slots 0 and 99 are
    // the two ends of the range.
    zone->SetCurrentIndex(0);
    zone->SetFile(first, 0, false);
    zone->SetCurrentIndex(99);
    zone->SetFile(last, 0, false);
    Show(zone);
    const auto path = [zone](int i) { return zone->GetItem(i)->GetFilePath(); };

    SendMessage(panel, WM_KIV_IMAGE_SWAPPED, 99, 0);
    EXPECT_EQ(path(0), last);
    EXPECT_EQ(path(99), first);
    // 100 is one past the last slot, the nearest index that must be refused.
    SendMessage(panel, WM_KIV_IMAGE_SWAPPED, 100, 0);
    SendMessage(panel, WM_KIV_IMAGE_REMOVED, 100);
    EXPECT_EQ(path(0), last);
    SendMessage(panel, WM_KIV_IMAGE_REMOVED, 99);
    EXPECT_TRUE(path(99).isEmpty());
    // Indexes outside the slots change nothing, but the canvas still redraws.
    EXPECT_EQ(ContentChanges(), (std::vector<std::pair<int, int>>(4, {0, 0})));

    canvas.messages.clear();
    SendMessage(panel, WM_KIV_VIDEO_SWAPPED, 0, 99);
    SendMessage(panel, WM_KIV_VIDEO_REMOVED, 0);
    SendMessage(panel, WM_KIV_SOURCE_CHANGED);
    EXPECT_EQ(path(0), last) << "reports of another kind of zone are ignored";
    SendMessage(panel, WM_KIV_STRIP_SELECT, 7);
    // The single pair also shows that the three ignored reports above sent nothing to the canvas.
    EXPECT_EQ(ContentChanges(), (std::vector<std::pair<int, int>>{{7, 1}}));

    // The seconds box reports (1, 0), and only a real change.
    canvas.messages.clear();
    panel->ImagePanel().SetSecondsText("12");
    RunPosted();
    EXPECT_EQ(zone->GetPictureDuration(), 12);
    // The zone already holds 12 seconds, so this repeated report must not add a second pair.
    SendMessage(panel, WM_KIV_IMAGE_LIST_CHANGED, 1, 0);
    EXPECT_EQ(ContentChanges(), (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(EditFileTest, ClipAndSourceReportsChangeTheZone)
{
    auto owned = MakeZone(KIV_ELEMENT_VIDEO, kWide, 1);
    auto* video = static_cast<CKivVideo*>(owned.get());
    video->SetCurrentClip(9);
    // No such file is created; the test compares the stored path alone.
    video->SetFile(dir.filePath("nine.mp4"), 0, true);
    Show(video);
    SendMessage(panel, WM_KIV_VIDEO_SWAPPED, 9, 0);
    EXPECT_EQ(video->GetClip(0)->GetFilePath(), dir.filePath("nine.mp4"));
    // Clips end at slot 9, so 10 is out of range. Like the picture reports, it still counts as one
    // of the three notices expected below.
    SendMessage(panel, WM_KIV_VIDEO_SWAPPED, 10, 0);
    SendMessage(panel, WM_KIV_VIDEO_REMOVED, 0);
    EXPECT_TRUE(video->GetClip(0)->GetFilePath().isEmpty());
    EXPECT_EQ(ContentChanges(), (std::vector<std::pair<int, int>>(3, {0, 0})));

    const auto owner = MakeZone(KIV_ELEMENT_INPUTSOURCE, kWide, 1);
    auto* source = static_cast<CKivInSrc*>(owner.get());
    // The location is set before the panels are reset and the zone is shown. Show() then clears
    // the record, so the one notice expected at the end stems from the click.
    state.m_nLocation = 2;
    panel->ResetPanels();
    Show(source);
    MouseClick(panel->SourcePanel().Button(2), {10, 10}); // PC
    // The button's index and the stored source type are different numbers: button 2 stores 3.
    EXPECT_EQ(source->m_nSourceType, 3);
    EXPECT_FALSE(source->GetPreviewBitmap().isNull());
    EXPECT_EQ(ContentChanges(), (std::vector<std::pair<int, int>>{{0, 0}}));
}
