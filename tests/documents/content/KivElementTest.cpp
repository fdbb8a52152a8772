/*
 * Exercises the element base class and the input source element by setting fields and comparing
 * what the getters give back. Most tests fill a local table of cases and make a fresh element for
 * each, so no case inherits state from the one before. The input source tests go further and
 * compare pixels: the preview is held against the icon resource that the source type should
 * select. Where a test must tell a kept preview from a redrawn one, it compares QImage cache keys,
 * which stay equal only while the image data is the same.
 */
#include <gtest/gtest.h>

#include <set>
#include "core/KivResourceBitmap.h"
#include "documents/content/KivElement.h"

namespace {

// Every opaque pixel of the icon shows in the preview, the icon drawn at its
// own size at (zone width / 2 - icon width / 2, zone height / 2 - icon height / 2).
bool IconCentred(const QImage& preview, const QImage& icon)
{
    // Each half is truncated on its own, as the drawing code must do it. For a preview 361 high
    // and an icon 101 high this gives 180 - 50 = 130, the same as (361 - 101) / 2, but other
    // parities can differ by one pixel.
    const QPoint origin(preview.width() / 2 - icon.width() / 2, preview.height() / 2 - icon.height() / 2);
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            // Partly transparent pixels are blended with the placeholder behind them, so their
            // final colour cannot be predicted from the icon alone.
            if (qAlpha(p) != 255)
                continue;
            ++opaque;
            // The mask drops the alpha byte, so only red, green and blue are compared and the
            // preview's image format does not matter.
            if ((preview.pixel(origin + QPoint(x, y)) & 0xFFFFFF) != (p & 0xFFFFFF))
                return false;
        }
    }
    // Without this count an icon with no opaque pixels would pass, because the loop would have
    // compared nothing.
    return opaque > icon.width() * icon.height() / 2;
}

} // namespace

// SetType keeps 0 to 3 and turns other numbers into 2, the image type: both 7 and -1 are stored as
// 2. The free function GetElementTypeId must apply the same fallback to the raw number, since it
// never sees the stored one.
TEST(Element, TypeWordsAndIds)
{
    struct Case {
        int type;
        int stored;
        const char* word;
        const char* id;
    };
    const Case cases[] = {
        {0, 0, "InputSource", "ba58875f-97b8-4f1c-a615-42a542e77a11"},
        {1, 1, "Video", "bfa00ffd-d3aa-4bd3-ba6d-8a9beafb69d9"},
        {2, 2, "Image", "07b2abf8-40e0-42fc-b360-866f63e8d1eb"},
        {3, 3, "Text", "6bd0d55a-6d0c-48b0-91cb-2db4d530c632"},
        {7, 2, "Image", "07b2abf8-40e0-42fc-b360-866f63e8d1eb"},
        {-1, 2, "Image", "07b2abf8-40e0-42fc-b360-866f63e8d1eb"},
    };
    for (const Case& c : cases) {
        CKivElement element;
        element.SetType(c.type);
        EXPECT_EQ(element.GetType(), c.stored) << c.type;
        EXPECT_EQ(element.GetTypeWord(), c.word) << c.type;
        EXPECT_EQ(element.GetTypeId(), c.id) << c.type;
        EXPECT_EQ(GetElementTypeId(c.type), c.id) << c.type;
    }
}

// A new element already has the image type but an empty type word, so the word cannot be derived
// from the type on demand; SetType is what fills it.
TEST(Element, NewElementDefaults)
{
    const CKivElement element;
    EXPECT_EQ(element.GetType(), KIV_ELEMENT_IMAGE);
    EXPECT_TRUE(element.GetTypeWord().isEmpty());
    EXPECT_EQ(element.m_nNodeId, -1);
    EXPECT_EQ(element.m_nDurationPolicy, 3);
    EXPECT_EQ(element.m_bIsMutable, 0);
    EXPECT_TRUE(element.GetPreviewBitmap().isNull());
    EXPECT_EQ(element.GetOwnedObject(1), nullptr);
}

// The flag allows a tolerance of about 0.05 around 16 / 9 = 1.778. At a height of 1000 the widths
// 1728 and 1827 are inside, while 1727 and 1828 are just outside.
TEST(Element, SixteenByNineFlag)
{
    struct Case {
        RECT rect;
        int wide;
    };
    // A zero height must give 0 rather than divide. With both sides reversed the signs cancel,
    // -1920 / -1080 = 1.778, and the flag is set; with only the width reversed the ratio is
    // negative and it is not.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 1}, {{100, 50, 740, 410}, 1}, {{0, 0, 1280, 800}, 0}, {{0, 0, 1920, 0}, 0},
        {{0, 0, 0, 0}, 0},       {{0, 0, 1728, 1000}, 1},  {{0, 0, 1727, 1000}, 0}, {{0, 0, 1827, 1000}, 1},
        {{0, 0, 1828, 1000}, 0}, {{1920, 1080, 0, 0}, 1},   {{1920, 0, 0, 1080}, 0},
    };
    for (const Case& c : cases) {
        CKivElement element;
        element.SetRect(c.rect);
        EXPECT_EQ(element.Is16x9(), c.wide) << c.rect.right << "x" << c.rect.bottom;
        // The rectangle is stored as given, so reversed corners are not put in order.
        EXPECT_EQ(element.GetRect(), c.rect);
    }
}

// The name is what lies between the last separator, slash or backslash, and the last dot after it.
// With no such dot the name is empty, and the dot in the folder "user.d" does not count. A number
// other than 0 goes in front with an underscore, negative ones included, so "word" with 2 becomes
// "2_".
TEST(Element, SetFileNamesAfterTheLastSeparator)
{
    struct Case {
        const char* path;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\media\\beach.photo.jpg", 3, "3_beach.photo"},
        {"C:\\media\\beach.photo.jpg", 0, "beach.photo"},
        {"/home/user/clips/sea.mp4", 0, "sea"},
        {"/home/user.d/noext", 0, ""},
        {"word", 0, ""},
        {"word", 2, "2_"},
        {"C:\\a/b\\c.d.png", -4, "-4_c.d"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        CKivElement element;
        element.SetFile(c.path, c.number, false);
        EXPECT_EQ(element.GetDisplayName(), c.name) << c.path;
        EXPECT_EQ(element.GetFilePath(), c.path);
    }
}

// For a text element SetFile leaves the path empty and builds the name from the number and the
// type word. Here 0 is written out as "0_Text", unlike for the other types, where 0 means no
// prefix. The second call shows that the latest number replaces the earlier 5.
TEST(Element, TextElementOnlyRenames)
{
    CKivElement text;
    text.SetType(KIV_ELEMENT_TEXT);
    text.SetFile("/old/name.txt", 5, false);
    text.SetFile("/new/other.txt", 0, false);
    EXPECT_EQ(text.GetDisplayName(), "0_Text");
    EXPECT_TRUE(text.GetFilePath().isEmpty());
}

TEST(Element, CopyFromTakesGeometryAndTimingOnly)
{
    // Each field set here differs from the default of a new element, so a value that was wrongly
    // copied would show below.
    CKivElement other;
    other.SetType(KIV_ELEMENT_VIDEO);
    other.SetRect(10, 20, 650, 380);
    other.SetDuration(42);
    other.m_nStart = 7;
    other.m_bVideoAllowed = 1;
    other.m_nRepeatPeriod = 99;
    other.m_nDurationPolicy = 1;
    other.SetFile("/x/clip.mp4", 0, false);

    CKivElement element;
    element.CopyFrom(&other);
    EXPECT_EQ(element.GetRect(), (RECT{10, 20, 650, 380}));
    EXPECT_EQ(element.Is16x9(), 1);
    EXPECT_EQ(element.GetDuration(), 42);
    EXPECT_EQ(element.m_nStart, 7);
    EXPECT_EQ(element.m_bIsMutable, 1); // also when the other's is 0
    EXPECT_EQ(element.GetType(), KIV_ELEMENT_IMAGE);
    EXPECT_EQ(element.m_bVideoAllowed, 0);
    EXPECT_EQ(element.m_nRepeatPeriod, 0);
    EXPECT_EQ(element.m_nDurationPolicy, 3);
    EXPECT_TRUE(element.GetFilePath().isEmpty());

    // Clearing the flag first makes it visible that a null source changes nothing, since a real
    // copy would set it to 1.
    element.m_bIsMutable = 0;
    element.CopyFrom(nullptr);
    EXPECT_EQ(element.m_bIsMutable, 0);
}

TEST(InputSource, PreviewIsThePlaceholderWithTheIconCentred)
{
    CKivInSrc source;
    EXPECT_EQ(source.m_nSourceType, 18);
    EXPECT_EQ(source.GetType(), KIV_ELEMENT_IMAGE);
    source.SetRect(100, 100, 740, 461); // odd height: halves truncate
    const QImage preview = source.GetPreviewBitmap();
    ASSERT_EQ(preview.size(), QSize(640, 361));
    const QImage icon = LoadPngResource(8012);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(IconCentred(preview, icon));
    // Outside the icon the placeholder shows.
    EXPECT_NE(preview.pixel(2, 180), preview.pixel(320, 180));
}

TEST(InputSource, EachSourceHasItsIcon)
{
    struct Case {
        int source;
        int icon;
    };
    const Case cases[] = {{1, 8007}, {2, 8006}, {3, 8011}, {4, 8009}, {7, 8010},
                          {11, 8010}, {17, 8010}, {14, 8008}, {18, 8012}};
    std::set<int> icons;
    std::set<qint64> distinct;
    for (const Case& c : cases) {
        CKivInSrc source;
        source.m_nSourceType = c.source;
        // One zone size for all cases keeps the pixel buffers comparable, so two previews can
        // differ only through their icons.
        source.SetRect(0, 0, 328, 241);
        const QImage preview = source.GetPreviewBitmap();
        ASSERT_FALSE(preview.isNull()) << c.source;
        const QImage icon = LoadPngResource(c.icon);
        EXPECT_TRUE(IconCentred(preview, icon)) << c.source;
        // Sources that share an icon share a preview; the others differ.
        const QByteArray bytes(reinterpret_cast<const char*>(preview.constBits()), preview.sizeInBytes());
        distinct.insert(qHash(bytes));
        icons.insert(c.icon);
    }
    // The nine sources use seven icons, as 7, 11 and 17 share 8010, so seven different hashes are
    // expected.
    EXPECT_EQ(distinct.size(), icons.size());
}

// Three things leave the old preview in place: a source type that has no icon, even with a forced
// update, a zone of zero width and one of negative width. An element that never had a preview
// stays without one.
TEST(InputSource, SourceWithoutIconOrZoneKeepsThePreview)
{
    CKivInSrc source;
    source.SetRect(0, 0, 320, 180);
    const QImage before = source.GetPreviewBitmap();
    ASSERT_FALSE(before.isNull());
    source.m_nSourceType = 5;
    source.UpdatePreview(true);
    EXPECT_EQ(source.GetPreviewBitmap().cacheKey(), before.cacheKey());
    source.m_nSourceType = 18;
    source.SetRect(0, 0, 0, 180);
    EXPECT_EQ(source.GetPreviewBitmap().cacheKey(), before.cacheKey());
    source.SetRect(0, 0, -20, 180);
    EXPECT_EQ(source.GetPreviewBitmap().cacheKey(), before.cacheKey());

    CKivInSrc none;
    none.m_nSourceType = 5;
    none.SetRect(0, 0, 320, 180);
    EXPECT_TRUE(none.GetPreviewBitmap().isNull());
}

TEST(InputSource, UpdateWithoutForceKeepsAnExistingPreview)
{
    CKivInSrc source;
    source.SetRect(0, 0, 320, 180);
    const qint64 key = source.GetPreviewBitmap().cacheKey();
    // Changing the source type alone redraws nothing; the preview shows the old icon until an
    // update is forced.
    source.m_nSourceType = 1;
    source.UpdatePreview(false);
    EXPECT_EQ(source.GetPreviewBitmap().cacheKey(), key);
    source.UpdatePreview(true);
    EXPECT_NE(source.GetPreviewBitmap().cacheKey(), key);
}
