/*
 * Drives the image panel as a user would, by dropping files, pressing the strip's add tile or
 * sending tile commands, and then compares the places that hold the same picture data: the panel's
 * slots, the strip's arrays, the tile and, in some tests, a CKivImage. The fixture answers file
 * dialogs from chosen and records them in requests, while zonePanel collects the messages the
 * panel sends to its owner. Part of the work is posted, so RunPosted has to run before results are
 * read, and old messages are cleared where a test compares only later ones.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include "KivTestEnv.h"
#include "MediaTestSupport.h"
#include "core/KivAppState.h"
#include "core/KivSettings.h"
#include "documents/content/KivImage.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivStackWndImage.h"

namespace {

// The canvas holds the zone file panel, which owns the image panel.
class ImagePanelTest : public MediaPanelFixture<CKivStackWndImage, 9000> {
protected:
    // Pictures(2) gives pic0.png at 120 by 90 and pic1.png at 121 by 90. A second call with the
    // same prefix gives the same paths, so tests that need new files pass another prefix.
    QStringList Pictures(int n, const QString& prefix = "pic")
    {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << MakePicture(dir, QStringLiteral("%1%2.png").arg(prefix).arg(i), 120 + i, 90, QColor(9 * i, 120, 200));
        return files;
    }
    // The add tile of the strip pressed with these files chosen.
    void AddThroughDialog(const QStringList& files)
    {
        // Set before the press, because the press leads to the dialog request that these files
        // answer.
        chosen = files;
        CKivContentListWnd* list = panel.Strip()->List();
        // The add tile takes the slot right after the last filled one. PictureRect is in content
        // coordinates, so the scroll offset is taken off to get the point in the widget.
        const RECT add = CKivContentListWnd::PictureRect(list->m_nCount);
        MousePress(list, add.ToQRect().center() - QPoint(list->ScrollX(), 0));
        RunPosted();
    }
};

} // namespace

TEST_F(ImagePanelTest, TwentyFiveFilesFillTwentySlotsAndTellTheLimitOnce)
{
    MessageBoxScript boxes;
    QStringList files = Pictures(20);
    for (int i = 0; i < 5; ++i) // never looked at: they would be refused
        files << dir.filePath(QStringLiteral("late%1.gif").arg(i));
    AddThroughDialog(files);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, KivFileDialogRequest::OpenMany);
    // With no folder remembered yet, the dialog starts in the sample folder.
    EXPECT_TRUE(requests[0].initialFolder.endsWith("/Sample Images"));
    EXPECT_EQ(boxes.texts, QStringList{"You can add images up to 20."});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(panel.SlotPath(i), files[i]) << i;
    EXPECT_EQ(panel.CurrentSlot(), 19);
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 20);
    EXPECT_EQ(panel.Tile().m_strPath, files[19]);
    // One list change and one selection cover the whole add, not one for each of the twenty
    // pictures. The last picture added becomes the current one.
    EXPECT_EQ(Pairs(WM_KIV_IMAGE_LIST_CHANGED), (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(Pairs(WM_KIV_STRIP_SELECT), (std::vector<std::pair<int, int>>{{19, 0}}));
    EXPECT_FALSE(panel.Spinner().isVisible());
    QString remembered;
    EXPECT_TRUE(ReadSettingString("LastOpenAddImage", remembered));
    EXPECT_EQ(remembered, dir.path());

    // A full panel tests nothing more and only tells the limit.
    boxes.texts.clear();
    panel.OnDropFiles(Pictures(2, "more"));
    EXPECT_EQ(boxes.texts, QStringList{"You can add images up to 20."});
}

TEST_F(ImagePanelTest, RefusedFilesShowTheirShortenedNameAndTheRestFillConsecutiveSlots)
{
    MessageBoxScript boxes;
    // The name is 61 characters plus ".gif". The message keeps the first 60 and adds "...", so the
    // ending is cut off as well, while short.tif is shown whole.
    const QString longName = QString(61, QLatin1Char('n'));
    const QStringList good = Pictures(2);
    AddThroughDialog({good[0], dir.filePath(longName + ".gif"), good[1], dir.filePath("short.tif")});
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[0], QString(60, QLatin1Char('n')) + "...\nThis file format is not supported.");
    EXPECT_EQ(boxes.texts[1], "short.tif\nThis file format is not supported.");
    // Refused files use up no slot: the pictures at positions 0 and 2 of the input land in slots 0
    // and 1. An empty slot reports DEFAULT_PHOTO as its path.
    EXPECT_EQ(panel.SlotPath(0), good[0]);
    EXPECT_EQ(panel.SlotPath(1), good[1]);
    EXPECT_EQ(panel.SlotPath(2), "DEFAULT_PHOTO");
}

TEST_F(ImagePanelTest, DeletingSlotOneOfFiveClosesTheGap)
{
    const QStringList files = Pictures(5);
    panel.OnDropFiles(files);
    SendMessage(panel.Strip()->List(), WM_KIV_STRIP_SELECT, 1); // as a click would, through the panel
    SendMessage(&panel, WM_KIV_STRIP_SELECT, 1);
    // Drops what the add and the selection sent, so the lists below hold the messages of the
    // deletion alone.
    zonePanel.messages.clear();
    MessageBoxScript yes(IDOK);
    SendMessage(&panel.Tile(), WM_COMMAND, CKivMediaObject::CMD_DELETE);
    RunPosted();
    EXPECT_EQ(Pairs(WM_KIV_IMAGE_REMOVED), (std::vector<std::pair<int, int>>{{1, 0}}));
    // Each later picture moves down by one, reported as from and to in ascending order, so an
    // owner that applies them one by one ends with the same order as the panel. The selection then
    // goes to slot 0, not to the picture that took the deleted place.
    EXPECT_EQ(Pairs(WM_KIV_IMAGE_SWAPPED), (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(Pairs(WM_KIV_STRIP_SELECT), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(panel.CurrentSlot(), 0);
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 4);
    const QStringList left{files[0], files[2], files[3], files[4]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel.SlotPath(i), left[i]);
        EXPECT_EQ(panel.Strip()->List()->m_strPaths[i], left[i]);
    }
    EXPECT_EQ(panel.Tile().m_strPath, files[0]);
}

TEST_F(ImagePanelTest, ATurnDropsTheCropInSlotStripAndModel)
{
    CKivImage element;
    element.SetRect(0, 0, 1920, 1080);
    // Plays the owner's part: on a picture change it saves the slot to the model and then reads
    // the crop back. Saving comes first because the model works out the crop that the panel takes
    // over.
    zonePanel.onMessage = [this, &element](const SpyMessage& m) {
        if (m.msg == WM_KIV_IMAGE_LIST_CHANGED && m.wParam == 0) {
            panel.SaveToElement(int(m.lParam), &element);
            panel.ReadBackCropRects(&element, int(m.lParam));
        }
    };
    panel.LoadFromElement(&element);
    panel.OnDropFiles({MakePicture(dir, "photo.png", 400, 300)});
    CKivMediaObject& tile = panel.Tile();
    // Crop mode saved without moving the frame still yields a clip, which gives the turn below
    // something to drop.
    SendMessage(&tile, WM_COMMAND, CKivMediaObject::CMD_CROP);
    SendMessage(&tile, WM_COMMAND, CKivMediaObject::CMD_SAVE_CROP);
    ASSERT_FALSE(panel.SlotClip(0).IsEmpty());
    EXPECT_EQ(panel.Strip()->List()->m_rcCrop[0], panel.SlotClip(0));
    EXPECT_FALSE(element.GetItem(0)->GetClipRect().IsEmpty());

    // A copy taken before the turn, to prove that the model's clip really changes.
    const RECT cropped = element.GetItem(0)->GetClipRect();

    SendMessage(&tile, WM_COMMAND, CKivMediaObject::CMD_ROTATE);
    EXPECT_EQ(panel.SlotTurns(0), 1);
    EXPECT_EQ(panel.Strip()->List()->m_nRotation[0], 1);
    EXPECT_EQ(element.GetItem(0)->GetRotateFlipType(), 1);
    // The model holds what a fresh turned picture gets, and the panel reads that back.
    CKivImage fresh;
    fresh.SetRect(0, 0, 1920, 1080);
    // The rotation is set before SetFile, so that the clip is worked out for the turned picture.
    fresh.SetCurrentRotation(90.0f);
    fresh.SetFile(panel.SlotPath(0), 0, false);
    EXPECT_EQ(element.GetItem(0)->GetClipRect(), fresh.GetItem(0)->GetClipRect());
    EXPECT_NE(element.GetItem(0)->GetClipRect(), cropped);
    EXPECT_EQ(panel.SlotClip(0), element.GetItem(0)->GetClipRect());
    // The file is 400 by 300, so one quarter turn makes the full picture 300 wide.
    EXPECT_EQ(tile.m_image.GetAfterRotWidth(), 300); // reloaded whole, turned
}

TEST_F(ImagePanelTest, SecondsAreCorrectedAndSavedWithinFiveToSixty)
{
    CKivEditCtrl& box = panel.SecondsBox();
    EXPECT_EQ(box.text(), "5");
    box.clear();
    QTest::keyClicks(&box, "75");
    EXPECT_EQ(box.text(), "60"); // at once
    box.clear();
    QTest::keyClicks(&box, "3a9");
    EXPECT_EQ(box.text(), "39"); // letters and a third digit are refused
    box.clear();
    // Too low a value is left alone while typing, since 3 may be the start of 39. It is raised to
    // 5 when the pointer leaves the box, whereas 75 is cut to 60 at once.
    QTest::keyClicks(&box, "3");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(box.text(), "5");
    RunPosted();
    EXPECT_GT(zonePanel.Count(WM_KIV_IMAGE_LIST_CHANGED), 3);
    // A wParam of 1 marks a change of the seconds; added pictures send 0.
    EXPECT_EQ(zonePanel.Of(WM_KIV_IMAGE_LIST_CHANGED).back().wParam, 1u);
    panel.SecondsSpin().Step(1);
    EXPECT_EQ(box.text(), "6");

    CKivImage element;
    panel.SetSecondsText("");
    panel.SaveToElement(0, &element);
    EXPECT_EQ(element.GetPictureDuration(), 5); // never 0 s
    panel.SetSecondsText("12");
    // The result tells whether the stored value changed: going from 5 to 12 gives true, and saving
    // 12 again gives false.
    EXPECT_TRUE(panel.SaveTransitionSeconds(&element));
    EXPECT_EQ(element.GetPictureDuration(), 12);
    EXPECT_FALSE(panel.SaveTransitionSeconds(&element));

    // Loading fills the box without telling the owner.
    RunPosted();
    zonePanel.messages.clear();
    element.SetDuration(30);
    panel.LoadFromElement(&element);
    RunPosted();
    EXPECT_EQ(panel.SecondsText(), "30");
    EXPECT_EQ(zonePanel.Count(WM_KIV_IMAGE_LIST_CHANGED), 0);
}

TEST_F(ImagePanelTest, OnlyTheDialogRemembersItsFolderAndAnEmptyDropEndsTheSpinner)
{
    // A second folder, so that remembering the dropped file's folder could not be mistaken for
    // remembering the dialog's.
    QTemporaryDir other;
    const QString dropped = MakePicture(other, "drop.png", 50, 40);
    panel.OnDropFiles({dropped});
    QString remembered;
    EXPECT_FALSE(ReadSettingString("LastOpenAddImage", remembered));
    AddThroughDialog(Pictures(1));
    EXPECT_TRUE(ReadSettingString("LastOpenAddImage", remembered));
    EXPECT_EQ(remembered, dir.path());
    // An empty choice is what a cancelled dialog gives. The request still starts in the remembered
    // folder, and the two pictures already there stay.
    AddThroughDialog({});
    EXPECT_EQ(requests.back().initialFolder, dir.path());
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 2);

    panel.OnDropFiles({}); // returns: the early close ends the spinner
    EXPECT_FALSE(panel.Spinner().isVisible());
}

TEST_F(ImagePanelTest, ALateCloseOfOneAddEndsNoLaterAdd)
{
    MessageBoxScript boxes;
    AddThroughDialog(Pictures(1, "first"));
    SendMessage(&panel, WM_KIV_OPERATION_RESULT); // a duplicate after the spinner closed
    RunPosted();
    const QStringList later = Pictures(2, "later");
    // The refused file sits in the middle, so its message box interrupts the add. Both good
    // pictures must still arrive, in slots 1 and 2, despite the stray result message sent before.
    AddThroughDialog({later[0], dir.filePath("refused.tif"), later[1]});
    EXPECT_EQ(boxes.texts, QStringList{"refused.tif\nThis file format is not supported."});
    EXPECT_EQ(panel.SlotPath(1), later[0]);
    EXPECT_EQ(panel.SlotPath(2), later[1]);
    EXPECT_FALSE(panel.Spinner().isVisible());
}

TEST_F(ImagePanelTest, LoadingPicksTheFirstLoadedPictureAndKeepsTurns)
{
    CKivImage element;
    element.SetRect(0, 0, 800, 600);
    const QStringList files = Pictures(3);
    // Index and rotation are set first because SetFile applies to the current slot. The slots get
    // 0, 90 and 180 degrees, which the panel reports as 0, 1 and 2 turns.
    for (int i = 0; i < 3; ++i) {
        element.SetCurrentIndex(i);
        element.SetCurrentRotation(90.0f * i);
        element.SetFile(files[i], 0, false);
    }
    // Leaves the model's index on a slot without a picture, so the panel has to pick slot 0
    // itself.
    element.SetCurrentIndex(50);
    panel.LoadFromElement(&element);
    EXPECT_EQ(panel.CurrentSlot(), 0);
    EXPECT_EQ(panel.Strip()->List()->m_nCount, 3);
    EXPECT_EQ(panel.Strip()->List()->m_nRotation[2], 2);
    EXPECT_EQ(panel.SlotTurns(1), 1);
    EXPECT_EQ(Pairs(WM_KIV_STRIP_SELECT), (std::vector<std::pair<int, int>>{{0, 0}}));
    panel.grab();
}
