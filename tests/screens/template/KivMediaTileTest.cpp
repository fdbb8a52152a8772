/*
 * Tests two tiles that each show one picture with buttons over it: the picture tile with turning
 * and cropping, and the media file tile in its two button modes. Commands arrive as WM_COMMAND or
 * as real clicks, and the spy owner records what each tile reports to its parent. Message boxes
 * are answered by a MessageBoxScript, which has to be alive when a delete command runs. Many
 * expected rectangles follow from fitting a picture into the tile with its proportions kept and
 * the result centred.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include "MediaTestSupport.h"
#include "core/KivAppState.h"
#include "platform/KivWindow.h"
#include "screens/template/KivMediaObject.h"
#include "screens/template/KivTemplateMediaObject.h"

namespace {

constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE;

class PictureTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 400);
        // The rectangle holds edges, not sizes: the tile is 327 wide and 242 high.
        tile.Create(&owner, {1, 38, 328, 280}, kStyle, 8001);
        owner.show();
        picture = MakePicture(dir, "wide.png", 300, 200);
    }
    // Sets by hand the state a loaded tile would have. m_nRotation is just the record of the
    // turns, so the image has to be turned separately to agree with it. The clip comes last, onto
    // the image already turned.
    void Show(const QString& path, const RECT& zone, int turns = 0, const RECT& clip = {})
    {
        tile.m_rcZone = zone;
        tile.m_dAspect = double(zone.Width()) / zone.Height();
        tile.SetImage(path);
        tile.m_nRotation = turns;
        tile.m_image.RotateImage(static_cast<RotateFlipType>(turns));
        tile.SetRotationClip(clip);
    }
    void Command(int id)
    {
        SendMessage(&tile, WM_COMMAND, WPARAM(id));
        RunPosted();
    }
    // The first move only arms the leave tracking, so a second one is needed before the tile
    // reacts to the pointer.
    void Click(QPoint p)
    {
        MouseMove(&tile, p);
        MouseMove(&tile, p);
        MouseClick(&tile, p);
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    SpyOwner owner;
    CKivMediaObject tile;
    QString picture;
};

} // namespace

TEST_F(PictureTileTest, FourTurnsComeBackEachReportedAndTheCropIsDropped)
{
    // The clip runs from 10 to 110 and from 10 to 90, so the shown image is 100 by 80.
    Show(picture, {0, 0, 300, 200}, 0, {10, 10, 110, 90});
    EXPECT_EQ(tile.m_image.GetAfterRotWidth(), 100);
    Click({273 + 10, 214 + 10}); // the rotate button
    EXPECT_EQ(tile.m_nRotation, 1);
    EXPECT_TRUE(tile.m_rcClip.IsEmpty());
    // One turn is already done by the click; three more wrap the count from 3 back to 0. Each of
    // the four is reported.
    for (const int want : {2, 3, 0}) {
        Command(CKivMediaObject::CMD_ROTATE);
        EXPECT_EQ(tile.m_nRotation, want);
    }
    EXPECT_EQ(owner.Count(WM_KIV_TILE_ROTATED), 4);
    EXPECT_EQ(tile.m_image.GetAfterRotHeight(), 80); // the clipped copy, turned four times
    // The height limits the fit: 242 / 80 is about 3.03, less than 327 / 100 = 3.27.
    EXPECT_EQ(tile.m_rcPicture, FitRectToArea(100, 80, {0, 0, 327, 242}));
}

TEST_F(PictureTileTest, DeleteAsksFirstAndClearsBeforeTellingTheParent)
{
    Show(picture, {0, 0, 300, 200});
    {
        // Scoped so that this refusal is gone before the accepting script below is set up.
        MessageBoxScript no(IDCANCEL);
        Click({297 + 10, 9 + 10});
        EXPECT_EQ(no.texts, QStringList{"Are you sure you want to delete this file?"});
    }
    EXPECT_EQ(tile.m_strPath, picture);
    EXPECT_EQ(owner.Count(WM_KIV_TILE_DELETE), 0);
    MessageBoxScript yes(IDOK);
    // Checked inside the handler, since the tile must already be empty when the parent hears of
    // the deletion and perhaps reads it.
    owner.onMessage = [this](const SpyMessage& m) {
        if (m.msg == WM_KIV_TILE_DELETE) {
            EXPECT_TRUE(tile.m_strPath.isEmpty());
        }
    };
    Command(CKivMediaObject::CMD_DELETE);
    EXPECT_EQ(owner.Count(WM_KIV_TILE_DELETE), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(tile.Buttons().IsVisible(i)) << i;
    tile.grab(); // the empty state paints
}

TEST_F(PictureTileTest, CropWithoutClipCancelsToTheWholePictureAndSaves)
{
    Show(picture, {0, 0, 1920, 1080});
    Command(CKivMediaObject::CMD_CROP);
    ASSERT_TRUE(tile.m_bCropMode);
    EXPECT_EQ(tile.m_rcCrop, InitCropRect(tile.CropView(), tile.m_rcZone, {}));
    EXPECT_FALSE(tile.Buttons().IsVisible(CKivMediaObject::BTN_DELETE));
    EXPECT_TRUE(tile.Buttons().IsVisible(CKivMediaObject::BTN_SAVE_CROP));
    tile.grab();
    // With no clip before, cancel goes back to the whole picture, 300 wide, and tells the parent
    // nothing.
    Command(CKivMediaObject::CMD_CANCEL_CROP);
    EXPECT_FALSE(tile.m_bCropMode);
    EXPECT_TRUE(tile.m_rcClip.IsEmpty());
    EXPECT_EQ(tile.m_image.GetAfterRotWidth(), 300);
    EXPECT_EQ(owner.messages.size(), 0u);

    // Drag the top-left corner in, then save.
    Command(CKivMediaObject::CMD_CROP);
    const RECT start = tile.m_rcCrop;
    const QPoint corner(start.left, start.top);
    MouseMove(&tile, corner);
    MouseMove(&tile, corner);
    MousePress(&tile, corner);
    MouseMove(&tile, corner + QPoint(40, 40), Qt::LeftButton);
    MouseRelease(&tile, corner + QPoint(40, 40));
    // The opposite corner stays fixed while the top moves by 40. The left edge follows from the
    // zone's ratio, so it moves by about 40 * 16 / 9 = 71 rather than 40; the tolerance below
    // covers whole-pixel rounding.
    EXPECT_EQ(tile.m_rcCrop.bottom, start.bottom);
    EXPECT_EQ(tile.m_rcCrop.right, start.right);
    EXPECT_EQ(tile.m_rcCrop.top, start.top + 40);
    EXPECT_NEAR(double(tile.m_rcCrop.Width()) / tile.m_rcCrop.Height(), 1920.0 / 1080, 0.02);
    Command(CKivMediaObject::CMD_SAVE_CROP);
    EXPECT_EQ(owner.Count(WM_KIV_TILE_CROPPED), 1);
    EXPECT_FALSE(tile.m_rcClip.IsEmpty());
    const RECT clip = tile.m_rcClip;
    // After saving, the tile holds just the clipped part, so the image is as wide as the clip.
    EXPECT_EQ(tile.m_image.GetAfterRotWidth(), clip.Width());

    // A crop with a clip starts on it, and cancel puts it back.
    Command(CKivMediaObject::CMD_CROP);
    // The frame is kept in tile pixels and the clip in image pixels. Converting between them
    // rounds, which is why these comparisons allow a few pixels.
    EXPECT_NEAR(TileToImageRect(tile.CropView(), tile.m_rcCrop).left, clip.left, 1);
    Command(CKivMediaObject::CMD_CANCEL_CROP);
    EXPECT_NEAR(tile.m_rcClip.left, clip.left, 2);
    EXPECT_NEAR(tile.m_rcClip.Width(), clip.Width(), 3);
    EXPECT_EQ(owner.Count(WM_KIV_TILE_CROPPED), 1);
}

TEST_F(PictureTileTest, MovingTheCropNeedsTheLeftButtonAloneAndSkipsTheFirstMove)
{
    Show(picture, {0, 0, 1920, 1080});
    Command(CKivMediaObject::CMD_CROP);
    const RECT start = tile.m_rcCrop;
    const QPoint inside(start.left + 20, start.top + 60);
    MouseMove(&tile, inside); // the first move only arms the leave tracking
    MousePress(&tile, inside);
    const QPoint to = inside + QPoint(30, 0);
    // The button is held here too, but Shift makes it a different key state, so the frame must not
    // move.
    MouseDragWithKeys(&tile, to, Qt::ShiftModifier);
    EXPECT_EQ(tile.m_rcCrop, start);
    MouseMove(&tile, to, Qt::LeftButton);
    // The new place depends on the frame at the start, the picture area and the pointer.
    EXPECT_EQ(tile.m_rcCrop, MoveCrop(start, tile.m_rcPicture, to));
    EXPECT_NE(tile.m_rcCrop, start);
    // Leaving ends the drag; the first move after coming back is ignored.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    const RECT left = tile.m_rcCrop;
    MouseMove(&tile, inside, Qt::LeftButton);
    EXPECT_EQ(tile.m_rcCrop, left);
}

TEST_F(PictureTileTest, APictureThatDoesNotDecodeIsNeitherTurnedNorCropped)
{
    QFile bad(dir.filePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The ending is that of a picture but the content is not, so loading yields no size to fit and
    // the picture area is the full 327 by 242.
    bad.write("not a picture");
    bad.close();
    Show(bad.fileName(), {0, 0, 300, 200});
    EXPECT_TRUE(tile.Buttons().IsVisible(CKivMediaObject::BTN_ROTATE));
    EXPECT_EQ(tile.m_rcPicture, RECT({0, 0, 327, 242}));
    // Both commands must leave the tile as it was and send nothing, although the rotate button is
    // still shown.
    Command(CKivMediaObject::CMD_ROTATE);
    Command(CKivMediaObject::CMD_CROP);
    EXPECT_EQ(tile.m_nRotation, 0);
    EXPECT_FALSE(tile.m_bCropMode);
    EXPECT_EQ(owner.messages.size(), 0u);
    tile.grab();
}

namespace {

class MediaFileTileTest : public ::testing::Test {
protected:
    // Both flags are set before Create, so the buttons are right from the start. The left edge is
    // 1, hence 1 + width for the right one.
    void Make(bool background, int width)
    {
        owner.resize(400, 400);
        tile.m_bBackgroundMode = background;
        tile.m_bButtonsWithPicture = background;
        tile.Create(&owner, {1, 0, 1 + width, 242}, kStyle, 8301);
        owner.show();
    }
    void Command(int id)
    {
        SendMessage(&tile, WM_COMMAND, WPARAM(id));
        RunPosted();
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    SpyOwner owner;
    CKivTemplateMediaObject tile;
};

} // namespace

TEST_F(MediaFileTileTest, FitsPicturesIntoTheTile)
{
    Make(true, 328);
    tile.SetMediaFile(MakePicture(dir, "hd.png", 1920, 1080));
    // At 328 wide the height is 328 * 1080 / 1920 = 184.5, cut to 184. The remaining 58 are split
    // into 29 above and 29 below.
    EXPECT_EQ(tile.PictureRect(), RECT({0, 29, 328, 213}));
    tile.SetMediaFile(MakePicture(dir, "tall.png", 600, 800));
    // At 242 high the width is 242 * 600 / 800 = 181.5, cut to 181, and half of the remaining 147
    // gives a left edge of 73.
    EXPECT_EQ(tile.PictureRect(), RECT({73, 0, 254, 242}));
}

TEST_F(MediaFileTileTest, BackgroundDeleteKeepsTheChangeButtonAndTellsTheParent)
{
    Make(true, 328);
    // Button 0 deletes and button 1 changes. In this mode delete is shown just while there is a
    // picture, and change stays available after the deletion.
    EXPECT_FALSE(tile.m_buttons.IsVisible(0));
    tile.SetMediaFile(MakePicture(dir, "bg.png", 800, 600));
    EXPECT_TRUE(tile.m_buttons.IsVisible(0));
    EXPECT_TRUE(tile.m_buttons.IsVisible(1));
    {
        MessageBoxScript no(IDCANCEL);
        Command(CKivTemplateMediaObject::CMD_DELETE);
    }
    EXPECT_FALSE(tile.m_strPath.isEmpty());
    MessageBoxScript yes(IDOK);
    Command(CKivTemplateMediaObject::CMD_DELETE);
    EXPECT_TRUE(tile.m_strPath.isEmpty());
    EXPECT_FALSE(tile.m_buttons.IsVisible(0));
    EXPECT_TRUE(tile.m_buttons.IsVisible(1));
    EXPECT_EQ(owner.Count(WM_KIV_TILE_DELETE), 1);
    Command(CKivTemplateMediaObject::CMD_CHANGE);
    EXPECT_EQ(owner.Count(WM_KIV_TILE_CHANGE), 1);
}

TEST_F(MediaFileTileTest, WithoutThePictureOptionDeleteShowsWhileEmptyAndChangesNothing)
{
    Make(false, 325);
    EXPECT_TRUE(tile.m_buttons.IsVisible(0));
    QImage thumb(328, 241, QImage::Format_RGB32);
    thumb.fill(Qt::blue);
    tile.SetResourceImage(&thumb, 0);
    // At 325 wide the height is 325 * 241 / 328, cut to 238, which leaves 2 above and 2 below.
    EXPECT_EQ(tile.PictureRect(), RECT({0, 2, 325, 240}));
    EXPECT_FALSE(tile.m_buttons.IsVisible(0));
    EXPECT_TRUE(tile.IsEmptyState()); // a picture but no caption
    tile.m_strCaption = "clip.mp4";
    EXPECT_FALSE(tile.IsEmptyState());
    MessageBoxScript yes(IDOK);
    // Even with the answer set to OK, delete sends no message in this mode.
    Command(CKivTemplateMediaObject::CMD_DELETE);
    EXPECT_EQ(owner.messages.size(), 0u);
    tile.SetResourceImage(&thumb, 1); // the no-preview picture
    EXPECT_EQ(tile.m_picture.GetAfterRotWidth(), 328);
    tile.grab();
}
