/*
 * Runs the template canvas together with its file panel and background panel and checks that edits
 * in a panel reach the content and mark it as modified. A test first installs a page with two
 * picture zones, then clicks zones and type buttons, drops files or sends the messages the
 * controls send. Changes made through a panel may arrive by posted messages, so RunPosted comes
 * before the checks that depend on them. The canvas's m_bModified is the shared flag: tests reset
 * it by hand to see which later step sets it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include "CanvasTestSupport.h"
#include "KivTestClips.h"
#include "MediaTestSupport.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivVideo.h"
#include "screens/template/KivEditBgImage.h"
#include "screens/template/KivEditFile.h"
#include "screens/template/KivEditTemplate.h"

namespace {

class ZoneChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        owner.resize(1024, 560);
        canvas = new CKivEditTemplate(&owner);
        canvas->setGeometry(0, 0, 1024, 560);
        // Qt's isVisible() is true only when the ancestors are shown as well, so the checks on
        // visible panels need the owner on screen.
        owner.show();
        // The hook reads chosen when a dialog is asked for, so tests set it beforehand; an empty
        // list stands for a cancelled dialog. It captures this, which is why TearDown removes it.
        KivSetFileDialogHook([this](const KivFileDialogRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    void TearDown() override { KivSetFileDialogHook({}); }

    // Two 16:9 picture zones that may take the page's video, on a landscape or portrait page.
    void SetTwoPictureZones(bool portrait = false, const QString& picture = QString())
    {
        std::vector<std::unique_ptr<CKivElement>> zones;
        zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, 0, 960, 540}));
        zones.back()->SetFile(picture, 0, false);
        zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {960, 540, 1920, 1080}));
        auto content = portrait ? MakeContent(1080, 1920, std::move(zones)) : MakeContent(1920, 1080, std::move(zones));
        // Both zones get the flag while the content is still held here; SetTemplate then takes it
        // over by move.
        for (std::size_t i = 0; i < 2; ++i)
            content->GetLocalPage().GetZone(i)->m_bVideoAllowed = 1;
        canvas->SetTemplate(std::move(content));
    }
    // Looks the zone up afresh on each call, because a type change puts another element object in
    // its place. A pointer kept from before may no longer be the page's zone.
    CKivElement* Zone(int i) const { return canvas->GetContent()->GetLocalPage().GetZone(std::size_t(i)); }
    CKivEditFile& Panel() const { return *canvas->GetFilePanel(); }
    void Select(int zone)
    {
        // Goes through a real click on the zone's centre, so the canvas does its own hit test and
        // selection.
        MouseClick(canvas, canvas->GetZoneRects().at(zone).ToQRect().center());
    }
    void ChooseType(int type)
    {
        MouseClick(&Panel().TypeButton(type), {10, 10});
    }
    bool Offers(int type) const { return Panel().TypeButton(type).isEnabled(); }
    QString PageBackground() const { return canvas->GetContent()->GetLocalPage().GetBackgroundImage(); }

    // state comes before install and owner, so it is destroyed after both of them.
    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    SpyOwner owner;
    CKivEditTemplate* canvas = nullptr;
    QStringList chosen;
    std::vector<KivFileDialogRequest> requests;
};

} // namespace

TEST_F(ZoneChangesTest, APageHoldsOneVideoZone)
{
    SetTwoPictureZones();
    ASSERT_EQ(canvas->GetSelectedZone(), 0);
    ChooseType(KIV_ELEMENT_VIDEO);
    EXPECT_NE(dynamic_cast<CKivVideo*>(Zone(0)), nullptr);
    // The panel must edit the very object that now stands in the page, not the picture element it
    // replaced.
    EXPECT_EQ(Panel().GetElement(), Zone(0));
    EXPECT_TRUE(Panel().VideoPanel().isVisible());
    EXPECT_TRUE(canvas->m_bModified);

    Select(1);
    EXPECT_TRUE(Offers(KIV_ELEMENT_IMAGE));
    // Zone 0 holds the page's video, so zone 1 is offered neither a second video nor an input
    // source.
    EXPECT_FALSE(Offers(KIV_ELEMENT_VIDEO));
    EXPECT_FALSE(Offers(KIV_ELEMENT_INPUTSOURCE));

    Select(0);
    ChooseType(KIV_ELEMENT_IMAGE);
    EXPECT_NE(dynamic_cast<CKivImage*>(Zone(0)), nullptr);
    // Zone 0 comes last so that it is still selected when the input source is chosen after the
    // loop.
    for (int zone : {1, 0}) {
        Select(zone);
        EXPECT_TRUE(Offers(KIV_ELEMENT_VIDEO)) << zone;
        EXPECT_TRUE(Offers(KIV_ELEMENT_INPUTSOURCE)) << zone;
    }

    // An input source takes the flag as a video does.
    ChooseType(KIV_ELEMENT_INPUTSOURCE);
    EXPECT_NE(dynamic_cast<CKivInSrc*>(Zone(0)), nullptr);
    EXPECT_EQ(Zone(1)->m_bVideoAllowed, 0);
    EXPECT_EQ(Zone(0)->m_bVideoAllowed, 1);
}

TEST_F(ZoneChangesTest, TheFirstZoneShowsItsPictureInThePanelAtOnce)
{
    SetTwoPictureZones(false, MakePicture(dir, "a.png", 160, 90));
    const RECT& shown = Panel().ImagePanel().Tile().m_rcPicture;
    // The 160 x 90 picture must have been enlarged to fit the tile: at 16:9 a width above 300
    // gives a height above 168. RunPosted is not called first, so the layout has to be done by the
    // time SetTemplate returns.
    EXPECT_GT(shown.Width(), 300);
    EXPECT_GT(shown.Height(), 150);
}

TEST_F(ZoneChangesTest, ATypeRoundTripKeepsThePicturesAndTheClips)
{
    const QString clip = dir.filePath("clip.mp4");
    ASSERT_TRUE(KivTestClips::Ffmpeg(KivTestClips::Colour("0x2060C0", "64x36", 0.4) +
                                     QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", clip}));
    const QStringList pictures = {MakePicture(dir, "a.png", 64, 36), MakePicture(dir, "b.png", 64, 36, Qt::blue)};
    SetTwoPictureZones();
    Panel().ImagePanel().OnDropFiles(pictures);
    RunPosted();
    EXPECT_TRUE(canvas->m_bModified) << "adding a picture marks the content";
    auto* image = dynamic_cast<CKivImage*>(Zone(0));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->CountLoaded(), 2);

    ChooseType(KIV_ELEMENT_VIDEO);
    Panel().VideoPanel().OnDropFiles({clip});
    RunPosted();
    auto* video = dynamic_cast<CKivVideo*>(Zone(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetClip(0)->GetFilePath(), clip);

    ChooseType(KIV_ELEMENT_IMAGE);
    // The same address as before, not just an equal copy: the picture element is kept while the
    // video stands in the zone and is put back afterwards. The video is checked the same way
    // below.
    ASSERT_EQ(Zone(0), image);
    EXPECT_EQ(image->GetItem(0)->GetFilePath(), pictures[0]);
    EXPECT_EQ(image->GetItem(1)->GetFilePath(), pictures[1]);
    EXPECT_EQ(Panel().ImagePanel().SlotPath(1), pictures[1]);

    ChooseType(KIV_ELEMENT_VIDEO);
    ASSERT_EQ(Zone(0), video);
    EXPECT_EQ(video->GetClip(0)->GetFilePath(), clip);
    EXPECT_EQ(Panel().VideoPanel().SlotPath(0), clip);
}

TEST_F(ZoneChangesTest, OnlyChangesMarkTheContent)
{
    SetTwoPictureZones();
    Panel().ImagePanel().OnDropFiles({MakePicture(dir, "a.png", 64, 36), MakePicture(dir, "b.png", 64, 36),
                                      MakePicture(dir, "c.png", 64, 36)});
    RunPosted();
    auto* image = static_cast<CKivImage*>(Zone(0));

    // Looking at a picture in the strip redraws the zone with it, unmarked.
    canvas->m_bModified = false;
    // Sent rather than posted, so the zone has already changed when the next line reads it.
    SendMessage(&Panel().ImagePanel(), WM_KIV_STRIP_SELECT, 1);
    EXPECT_FALSE(canvas->m_bModified);
    EXPECT_EQ(image->GetCurrentIndex(), 1);

    // New seconds mark the content and leave the zone's picture.
    Panel().ImagePanel().SetSecondsText("9");
    RunPosted();
    EXPECT_TRUE(canvas->m_bModified);
    EXPECT_EQ(image->GetPictureDuration(), 9);
    EXPECT_EQ(image->GetCurrentIndex(), 1);

    // A changed list marks it and shows the first picture.
    canvas->m_bModified = false;
    // The notice goes straight to the file panel and no picture is taken out of the strip, which
    // tests the reaction to the message by itself: the index returns from 1 to 0.
    SendMessage(&Panel(), WM_KIV_IMAGE_REMOVED, 2);
    EXPECT_TRUE(canvas->m_bModified);
    EXPECT_EQ(image->GetCurrentIndex(), 0);

    // Without a content nothing is marked.
    canvas->ClearZones();
    SendMessage(canvas, WM_KIV_ZONE_CONTENT_CHANGED, 0, 0);
    int type = KIV_ELEMENT_VIDEO;
    // wParam carries the address of type, which is a local; sending keeps it valid until the
    // handler has returned.
    SendMessage(canvas, WM_KIV_ZONE_TYPE_CHANGED, reinterpret_cast<WPARAM>(&type));
    EXPECT_FALSE(canvas->m_bModified);
}

TEST_F(ZoneChangesTest, TheBackgroundDialogTakesOnlyPictures)
{
    SetTwoPictureZones();
    const QString accepted = MakePicture(dir, "bg.png", 192, 108);
    chosen = {accepted};
    canvas->ChooseBackgroundImage();
    const QString start = GetDocumentsProductFolder() + "/Background Images/landscape";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].initialFolder, start);
    // The start folder has to exist by now, as the dialog is to open in it.
    EXPECT_TRUE(QDir(start).exists());
    EXPECT_EQ(PageBackground(), accepted);
    EXPECT_EQ(canvas->GetBgPanel()->GetImagePath(), accepted);
    EXPECT_TRUE(canvas->m_bModified);

    // A rejected file keeps the page, and its folder is remembered.
    QTemporaryDir other;
    // The name ends like a picture's but the content is text, so the refusal cannot rest on the
    // ending. With 57 + 4 = 61 characters it is also one too long for the message.
    const QString name = QString(57, 'n') + ".png";
    QFile text(other.filePath(name));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    chosen = {text.fileName()};
    canvas->m_bModified = false;
    MessageBoxScript boxes;
    canvas->ChooseBackgroundImage();
    // The first 60 characters are kept, 57 letters and ".pn", and the dots follow.
    EXPECT_EQ(boxes.texts, QStringList{QString(57, 'n') + ".pn...\n" + GetLangString(4055)});
    EXPECT_EQ(PageBackground(), accepted);
    EXPECT_EQ(canvas->GetBgPanel()->GetImagePath(), accepted);
    EXPECT_FALSE(canvas->m_bModified);
    QString remembered;
    EXPECT_TRUE(ReadSettingString("LastOpenBgImage_Landscape", remembered));
    EXPECT_EQ(remembered, other.path());

    chosen.clear(); // cancelled
    canvas->ChooseBackgroundImage();
    // The refused file's folder, not that of the accepted picture, is where the next dialog
    // starts.
    EXPECT_EQ(requests.back().initialFolder, other.path());
    EXPECT_EQ(PageBackground(), accepted);
    EXPECT_FALSE(canvas->m_bModified);
}

TEST_F(ZoneChangesTest, TheBackgroundPanelTakesTheFirstDropAndItsDelete)
{
    SetTwoPictureZones(true);
    CKivEditBgImage& panel = *canvas->GetBgPanel();
    const QString first = MakePicture(dir, "first.png", 108, 192);
    // Two files are dropped but a page has one background, so the second is ignored.
    panel.OnDropFiles({first, MakePicture(dir, "second.png", 108, 192)});
    RunPosted();
    EXPECT_EQ(PageBackground(), first);
    EXPECT_EQ(panel.Tile().m_strPath, first);
    EXPECT_TRUE(canvas->m_bModified);
    QString remembered;
    EXPECT_FALSE(ReadSettingString("LastOpenBgImage_Portrait", remembered)) << "a drop remembers no folder";

    // The tile's change button opens the dialog of the content's orientation.
    const QString changed = MakePicture(dir, "changed.png", 108, 192);
    chosen = {changed};
    SendMessage(&panel, WM_KIV_TILE_CHANGE);
    RunPosted();
    // A single request shows that the drop before opened no dialog.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].initialFolder.endsWith("/Background Images/portrait"));
    EXPECT_TRUE(ReadSettingString("LastOpenBgImage_Portrait", remembered));
    // Each orientation remembers its folder under its own setting, so a portrait choice leaves the
    // landscape one unset.
    EXPECT_FALSE(ReadSettingString("LastOpenBgImage_Landscape", remembered));
    EXPECT_EQ(PageBackground(), changed);

    // A confirmed delete leaves the page without a background.
    canvas->m_bModified = false;
    // The delete asks first; the script answers OK and has to be alive while the command is
    // handled.
    MessageBoxScript boxes(IDOK);
    SendMessage(&panel.Tile(), WM_COMMAND, CKivTemplateMediaObject::CMD_DELETE);
    RunPosted();
    EXPECT_EQ(boxes.texts, QStringList{GetLangString(4062)});
    // Panel and page keep the path separately, so both are checked.
    EXPECT_TRUE(panel.GetImagePath().isEmpty());
    EXPECT_TRUE(PageBackground().isEmpty());
    EXPECT_TRUE(canvas->m_bModified);
}
