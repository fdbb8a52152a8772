/*
 * These tests feed hand-made elements to a page and check what it makes of them. Elements go in
 * through AddReadElement, and BuildZones moves them into zones, which the tests then flatten into
 * one list, switch between kinds or mark as allowed to hold video. Zone lookups and flattening
 * come after BuildZones, because it is what fills the zones. The last test leaves zones aside and
 * follows a background picture through loading, turning and saving, with a status for each way it
 * can fail.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include "documents/content/KivImage.h"
#include "documents/content/KivPage.h"
#include "documents/content/KivVideo.h"
#include "platform/KivImageFile.h"

namespace {

// Two halves side by side that share the edge at x = 960. Elements with different rectangles must
// never end up in one zone, even when they touch.
const RECT kR1{0, 0, 960, 540};
const RECT kR2{960, 0, 1920, 540};

std::unique_ptr<CKivElement> Picture(const RECT& rect, const QString& path)
{
    auto picture = std::make_unique<CKivXImage>();
    picture->SetType(KIV_ELEMENT_IMAGE);
    picture->SetRect(rect);
    // The true defers loading, so bare names such as "a.png" work without a file on disk.
    picture->SetFile(path, 0, true);
    return picture;
}

std::unique_ptr<CKivElement> Clip(const RECT& rect, const QString& path, std::int64_t seconds)
{
    auto clip = std::make_unique<CKivXVideo>();
    clip->SetType(KIV_ELEMENT_VIDEO);
    clip->SetRect(rect);
    clip->SetFile(path, 0, true);
    // The file is deferred and so not probed, which means the length has to be given by hand.
    clip->SetDuration(seconds);
    return clip;
}

std::unique_ptr<CKivElement> Zone(int kind, const RECT& rect)
{
    auto element = std::make_unique<CKivElement>();
    element->SetType(kind);
    element->SetRect(rect);
    return element;
}

// The written list as "path@start+duration/repeat#policy" entries.
QStringList Flat(CKivPage& page)
{
    // GetElements returns the list as last populated, so it has to be rebuilt here to reflect
    // changes made to the zones since.
    page.RePopulateEleVector();
    QStringList entries;
    for (const CKivElement* e : page.GetElements())
        entries << QStringLiteral("%1@%2+%3/%4#%5")
                       .arg(e->GetFilePath())
                       .arg(e->m_nStart)
                       .arg(e->GetDuration())
                       .arg(e->m_nRepeatPeriod)
                       .arg(e->m_nDurationPolicy);
    return entries;
}

// A page with one image zone holding pictures in the given slots.
void FillImageZone(CKivPage& page, std::initializer_list<int> filled, std::int64_t duration)
{
    // This picture is only there to make BuildZones create an image zone. Its slot is emptied
    // again below, so "first.png" must not show up in any expected list.
    page.AddReadElement(Picture(kR1, QStringLiteral("first.png")));
    page.BuildZones();
    auto& zone = static_cast<CKivImage&>(*page.GetZone(0));
    zone.GetItem(0)->Reset();
    for (int slot : filled) {
        const auto picture = Picture(kR1, QStringLiteral("p%1.png").arg(slot));
        zone.GetItem(slot)->CopyImageFrom(picture.get());
    }
    // The length is set on the zone as a whole. Flattening hands it to each loaded picture, while
    // an empty slot 0 keeps its own length of 0.
    zone.SetDuration(duration);
}

} // namespace

TEST(KivPageTest, ZonesGroupPicturesAndClipsOfOneRectangleInFileOrder)
{
    CKivPage page;
    page.AddReadElement(Picture(kR1, QStringLiteral("a.png")));
    page.AddReadElement(Picture(kR2, QStringLiteral("b.png")));
    page.AddReadElement(Clip(kR2, QStringLiteral("v1.mp4"), 5));
    page.AddReadElement(Picture(kR1, QStringLiteral("c.png")));
    page.AddReadElement(Zone(KIV_ELEMENT_TEXT, kR2));
    page.AddReadElement(Clip(kR2, QStringLiteral("v2.mp4"), 7));
    page.BuildZones();

    // BuildZones takes the elements over and leaves the read list empty.
    EXPECT_TRUE(page.GetReadElements().empty());
    // Rectangle and kind together decide the zone. The second rectangle gives three zones, for
    // b.png, for the two clips and for the text, and the text element read between v1 and v2 does
    // not split the clips. Zones are ordered by their first element, so a.png and c.png share zone
    // 0.
    ASSERT_EQ(page.GetZoneCount(), 4u);
    const auto* ac = dynamic_cast<CKivImage*>(page.GetZone(0));
    const auto* b = dynamic_cast<CKivImage*>(page.GetZone(1));
    const auto* clips = dynamic_cast<CKivVideo*>(page.GetZone(2));
    ASSERT_TRUE(ac && b && clips);
    EXPECT_EQ(ac->GetItem(0)->GetFilePath(), QStringLiteral("a.png"));
    EXPECT_EQ(ac->GetItem(1)->GetFilePath(), QStringLiteral("c.png"));
    EXPECT_EQ(ac->CountLoaded(), 2);
    EXPECT_EQ(ac->GetRect(), kR1);
    EXPECT_EQ(b->GetItem(0)->GetFilePath(), QStringLiteral("b.png"));
    EXPECT_EQ(clips->CountLoaded(), 2);
    EXPECT_EQ(clips->GetClip(1)->GetFilePath(), QStringLiteral("v2.mp4"));
    EXPECT_EQ(page.GetZone(3)->GetType(), KIV_ELEMENT_TEXT);
    // An index one past the end gives null, so callers can test the result instead of the count.
    EXPECT_EQ(page.GetZone(4), nullptr);
}

TEST(KivPageTest, ZonesHoldAtMostAHundredPicturesAndTenClips)
{
    CKivPage page;
    for (int i = 0; i < 105; ++i)
        page.AddReadElement(Picture(kR1, QStringLiteral("%1.png").arg(i)));
    for (int i = 0; i < 12; ++i)
        page.AddReadElement(Clip(kR2, QStringLiteral("%1.mp4").arg(i), 1));
    page.BuildZones();
    ASSERT_EQ(page.GetZoneCount(), 2u);
    const auto& pictures = static_cast<CKivImage&>(*page.GetZone(0));
    // The first 100 of 105 pictures are kept, numbers 0 to 99. The remaining five are dropped and
    // do not open a second zone, and the same goes for the last two of the twelve clips.
    EXPECT_EQ(pictures.CountLoaded(), 100);
    EXPECT_EQ(pictures.GetItem(99)->GetFilePath(), QStringLiteral("99.png"));
    EXPECT_EQ(static_cast<CKivVideo&>(*page.GetZone(1)).CountLoaded(), 10);
}

TEST(KivPageTest, FlatteningGivesEachPictureItsPlaceInTheCycle)
{
    struct Case {
        const char* name;
        std::initializer_list<int> filled;
        QStringList expected;
    };
    // Starts count loaded pictures, not slots: slot 4 is the third picture, so it starts at 2 * 10
    // = 20 and not at 40. The repeat period is the whole cycle, 3 * 10 = 30. A zone without
    // pictures still gives one entry, so it keeps its place in the list.
    const Case cases[] = {
        {"three pictures", {0, 1, 4}, {"p0.png@0+10/30#3", "p1.png@10+10/30#3", "p4.png@20+10/30#3"}},
        {"one picture in slot 2", {2}, {"p2.png@0+10/10#3"}},
        {"no picture: slot 0 as it is", {}, {"@0+0/0#3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKivPage page;
        FillImageZone(page, c.filled, 10);
        EXPECT_EQ(Flat(page), c.expected);
    }
}

TEST(KivPageTest, FlatteningGivesClipsTheSumOfTheEarlierOnesAsStart)
{
    CKivPage page;
    page.AddReadElement(Clip(kR1, QStringLiteral("a.mp4"), 5));
    page.AddReadElement(Zone(KIV_ELEMENT_INPUTSOURCE, kR2));
    page.AddReadElement(Clip(kR1, QStringLiteral("b.mp4"), 7));
    page.AddReadElement(Clip(kR1, QStringLiteral("c.mp4"), 3));
    page.AddReadElement(Clip({0, 600, 100, 700}, QStringLiteral("alone.mp4"), 4));
    page.BuildZones();
    // The repeat period is 5 + 7 + 3 = 15 for all three clips, and c.mp4 starts at 5 + 7 = 12. A
    // clip alone in its zone gets a period of 0, unlike a single picture, whose period is its own
    // length. The input zone keeps its place between the clips with an empty entry.
    EXPECT_EQ(Flat(page), QStringList({"a.mp4@0+5/15#3", "b.mp4@5+7/15#3", "c.mp4@12+3/15#3", "@0+0/0#3",
                                        "alone.mp4@0+4/0#3"}));
    // The list only names the zones' elements.
    page.ClearElementList();
    EXPECT_EQ(page.GetZoneCount(), 3u);
}

TEST(KivPageTest, ChangingTheKindOfAZoneAndBackRestoresItsElements)
{
    CKivPage page;
    page.AddReadElement(Picture(kR1, QStringLiteral("a.png")));
    page.AddReadElement(Picture(kR1, QStringLiteral("b.png")));
    page.AddReadElement(Zone(KIV_ELEMENT_TEXT, kR2));
    page.BuildZones();
    // The raw pointers are kept to check identity later: coming back to a kind must return the
    // same object, not an equal new one.
    CKivElement* const image = page.GetZone(0);
    CKivElement* const text = page.GetZone(1);

    page.ChangeZoneType(0, KIV_ELEMENT_VIDEO);
    CKivElement* const video = page.GetZone(0);
    ASSERT_NE(dynamic_cast<CKivVideo*>(video), nullptr);
    EXPECT_EQ(video->GetRect(), kR1);
    // A zone element made by a change of kind is mutable from the start and takes over the
    // rectangle of the one it replaces.
    EXPECT_EQ(video->m_bIsMutable, 1);
    EXPECT_EQ(page.GetCachedElement(0, KIV_ELEMENT_IMAGE), image);

    page.ChangeZoneType(0, KIV_ELEMENT_IMAGE);
    EXPECT_EQ(page.GetZone(0), image);
    EXPECT_EQ(static_cast<CKivImage*>(image)->CountLoaded(), 2);
    // The cache works both ways: the video element is parked when the image returns, so edits made
    // in either kind survive the switch.
    EXPECT_EQ(page.GetCachedElement(0, KIV_ELEMENT_VIDEO), video);

    page.ChangeZoneType(0, KIV_ELEMENT_INPUTSOURCE);
    CKivElement* const source = page.GetZone(0);
    ASSERT_NE(dynamic_cast<CKivInSrc*>(source), nullptr);
    page.ChangeZoneType(0, KIV_ELEMENT_IMAGE);
    EXPECT_EQ(page.GetZone(0), image);
    // By now each of the three kinds has been made once, so these switches only swap parked
    // elements and create none.
    page.ChangeZoneType(0, KIV_ELEMENT_VIDEO);
    EXPECT_EQ(page.GetZone(0), video);
    page.ChangeZoneType(0, KIV_ELEMENT_INPUTSOURCE);
    EXPECT_EQ(page.GetZone(0), source);

    // Calls that change nothing.
    const std::pair<int, int> ignored[] = {
        {-1, KIV_ELEMENT_IMAGE}, {2, KIV_ELEMENT_IMAGE},  {1, KIV_ELEMENT_IMAGE}, {0, KIV_ELEMENT_TEXT},
        {0, 7},                  {0, KIV_ELEMENT_INPUTSOURCE},
    };
    // Zone 0 is an input zone at this point. The pairs cover an index on either side of the two
    // zones, a text zone asked to change, a change to text, an unknown kind and the kind the zone
    // already has.
    for (const auto& [index, kind] : ignored) {
        page.ChangeZoneType(index, kind);
        EXPECT_EQ(page.GetZone(0), source) << index << " " << kind;
        EXPECT_EQ(page.GetZone(1), text) << index << " " << kind;
    }
    // Both a kind with nothing kept for the zone and an index past the end give null.
    EXPECT_EQ(page.GetCachedElement(0, 5), nullptr);
    EXPECT_EQ(page.GetCachedElement(9, KIV_ELEMENT_IMAGE), nullptr);
}

TEST(KivPageTest, OnlyOneZoneMayHoldAVideoOrAnInput)
{
    CKivPage page;
    for (int i = 0; i < 3; ++i)
        page.AddReadElement(Picture({i * 100, 0, i * 100 + 90, 90}, QStringLiteral("%1.png").arg(i)));
    page.BuildZones();
    // One digit for each zone in order, so "001" means that only zone 2 may hold a video or an
    // input.
    auto flags = [&] {
        QString text;
        for (std::size_t i = 0; i < page.GetZoneCount(); ++i)
            text += QString::number(page.GetZone(i)->m_bVideoAllowed);
        return text;
    };
    // With image zones only, the place is free and each zone may take it.
    page.UpdateZoneActiveFlags();
    EXPECT_EQ(flags(), QStringLiteral("111"));

    // What the screens do when zone 2 becomes a video zone, and back.
    page.ChangeZoneType(2, KIV_ELEMENT_VIDEO);
    // The order matters: all flags are cleared, the new video zone gets its flag by hand, and the
    // update then leaves the others at 0.
    page.ClearZoneActiveFlags();
    page.GetZone(2)->m_bVideoAllowed = 1;
    page.UpdateZoneActiveFlags();
    EXPECT_EQ(flags(), QStringLiteral("001"));
    page.ChangeZoneType(2, KIV_ELEMENT_IMAGE);
    page.UpdateZoneActiveFlags();
    EXPECT_EQ(flags(), QStringLiteral("111"));

    // A fixed video zone of the file gives no zone the flag.
    CKivPage fixed;
    fixed.AddReadElement(Clip(kR1, QStringLiteral("a.mp4"), 1));
    fixed.AddReadElement(Zone(KIV_ELEMENT_INPUTSOURCE, kR2));
    fixed.BuildZones();
    // BuildZones has to run first, as these flags belong to the zones it made. The fixed video
    // neither gets the flag nor keeps the mutable input zone from getting it.
    fixed.GetZone(0)->m_bIsMutable = 0;
    fixed.GetZone(1)->m_bIsMutable = 1;
    fixed.UpdateZoneActiveFlags();
    EXPECT_EQ(fixed.GetZone(0)->m_bVideoAllowed, 0);
    EXPECT_EQ(fixed.GetZone(1)->m_bVideoAllowed, 1);
}

TEST(KivPageTest, RotatedBackgroundIsTurnedAQuarterAnticlockwise)
{
    QTemporaryDir dir;
    QImage background(4, 2, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the marker is set.
    background.fill(Qt::white);
    background.setPixel(3, 0, qRgb(255, 0, 0)); // top right
    const QString source = dir.filePath(QStringLiteral("back.png"));
    ASSERT_EQ(KivSavePng(background, source), 1);

    CKivPage page;
    page.SetBackgroundImage(source, true);
    EXPECT_EQ(page.GetBackgroundBitmap().size(), QSize(4, 2));
    const QString rotated = dir.filePath(QStringLiteral("90_back.png"));
    EXPECT_EQ(page.SetRotatedBackgroundImage(rotated, true), 0);
    const QImage turned = KivLoadImage(rotated);
    // A quarter turn anticlockwise moves (x, y) to (y, 3 - x) and swaps the sides. The red pixel
    // goes from (3, 0) to (0, 0), and the bottom left one at (0, 1) lands at (1, 3).
    ASSERT_EQ(turned.size(), QSize(2, 4));
    EXPECT_EQ(turned.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(turned.pixel(1, 3), qRgb(255, 255, 255));

    const QString unasked = dir.filePath(QStringLiteral("none.png"));
    EXPECT_EQ(page.SetRotatedBackgroundImage(QString(), true), CKivPage::RotateNotAsked);
    EXPECT_EQ(page.SetRotatedBackgroundImage(unasked, false), CKivPage::RotateNotAsked);
    // The name is stored even when no picture was asked for, though no file is written.
    EXPECT_EQ(page.GetRotatedBackgroundImage(), unasked);
    EXPECT_FALSE(QFile::exists(unasked));

    page.SetBackgroundImage(dir.filePath(QStringLiteral("missing.png")), true);
    EXPECT_TRUE(page.GetBackgroundBitmap().isNull());
    EXPECT_EQ(page.SetRotatedBackgroundImage(unasked, true), CKivPage::RotateNotDecoded);
    page.SetBackgroundImage(source, false);
    // The folder does not exist, so saving fails. The status is not RotateNotDecoded, so the
    // source was available although it had been set with false.
    EXPECT_EQ(page.SetRotatedBackgroundImage(dir.filePath(QStringLiteral("no/such/folder.png")), true),
              CKivPage::RotateNotSaved);
}
