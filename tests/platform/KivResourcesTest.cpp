/*
 * Checks small platform helpers: resource lookup, RECT and COLORREF conversions, result codes,
 * GUID text and the scaled delay. The tests share no objects, but the delay test needs the
 * process-wide scale to be 0 when it starts.
 */
#include <QUuid>
#include <gtest/gtest.h>

#include <QImage>
#include "platform/KivDelay.h"
#include "platform/KivGuid.h"
#include "platform/KivResources.h"
#include "platform/KivTypes.h"

TEST(Resources, FoundByTypeAndId)
{
    const KivResource found = FindKivResource("PNG", 9001);
    ASSERT_TRUE(found.IsValid());
    EXPECT_EQ(QImage::fromData(LoadKivResource(found)).size(), QSize(3, 2));
    EXPECT_FALSE(FindKivResource("PNG", 9002).IsValid());
    EXPECT_FALSE(FindKivResource("XML", 9001).IsValid());
    // An invalid resource loads as empty data, so find and load can be chained without a check
    // between them.
    EXPECT_TRUE(LoadKivResource(FindKivResource("PNG", 9002)).isEmpty());
}

TEST(Types, RectanglesHaveExclusiveRightAndBottom)
{
    const RECT r{10, 20, 110, 70};
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 100, 50));
    EXPECT_EQ(RECT::FromQRect(QRect(10, 20, 100, 50)), r);
    // A width of 0 is enough to be empty, although the height is 4.
    EXPECT_TRUE((RECT{5, 5, 5, 9}).IsEmpty());
}

TEST(Types, ColorrefIsBlueGreenRed)
{
    // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(ColorFromColorref(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(ColorrefFromColor(QColor(200, 100, 50)), RGB(200, 100, 50));
    EXPECT_TRUE(FAILED(E_FAIL));
    // S_FALSE is 1, and only negative results count as failures.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Guid, LowerCaseWithoutBracesAndDistinct)
{
    const QString a = NewGuidText();
    EXPECT_EQ(a.size(), 36);
    EXPECT_EQ(a, a.toLower());
    EXPECT_FALSE(a.contains('{'));
    EXPECT_NE(a, NewGuidText());
    // A random GUID of the standard layout.
    const QUuid uuid(a);
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_EQ(uuid.variant(), QUuid::DCE);
}

TEST(Delay, ScaleZeroReturnsAtOnce)
{
    EXPECT_EQ(KivDelay::Scale(), 0.0);
    KivDelay::Sleep(100000);
}
