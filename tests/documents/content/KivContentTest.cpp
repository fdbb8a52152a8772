/*
 * Checks how a content model is written to an XML file, read back, and held in range when the file
 * holds odd values. The fixture loads the XML templates before a test body runs and supplies a
 * temporary folder. BuiltContent fills a model by hand, whose written form must match a golden
 * file byte for byte, while the Describe functions turn a loaded model into text lines that
 * compare as string lists. Elements first go into a page's read list and BuildZones then groups
 * them into zones; Load covers both steps, but the crafted cases stop before the zones are built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "KivTestEnv.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivImageFile.h"
#include "platform/KivResources.h"

namespace {

// The file is read without text mode, so line ends are compared as they stand on disk. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Ids 00000000-0000-4000-8000-000000000001, ...2, ... in the order they are made.
KivGuidSource SequentialGuids()
{
    // The counter lives in the lambda, so a new source starts again at 1. It is raised before use
    // and printed in hexadecimal, padded to 12 digits: the tenth id ends in 00000000000a.
    return [next = 0](QString& text) mutable {
        text = QStringLiteral("00000000-0000-4000-8000-%1").arg(++next, 12, 16, QLatin1Char('0'));
    };
}

// Prints the four edges, not a width and height: (100,50,900,500) is a zone 800 wide and 450 high.
QString Rect(const RECT& r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

QString Rgb(const KivRgb& c)
{
    return QStringLiteral("%1;%2;%3").arg(c.red).arg(c.green).arg(c.blue);
}

// What an element holds that a file carries, as one line.
QString Describe(const CKivElement& e)
{
    // One arg call places the five strings at once; each later call then fills the lowest marker
    // still left. The order of the calls must therefore follow the numbers in the pattern.
    QString line = QStringLiteral("%1 %2 %3 name=%4 path=%5 start=%6 dur=%7 rep=%8 mut=%9")
                       .arg(e.GetTypeWord(), e.GetTypeId(), Rect(e.GetRect()), e.GetDisplayName(), e.GetFilePath())
                       .arg(e.m_nStart)
                       .arg(e.GetDuration())
                       .arg(e.m_nRepeatPeriod)
                       .arg(e.m_bIsMutable);
    // These casts are separate tests on the runtime type, not an else chain, and each match
    // appends its own fields to the common part. A clip gets no clip= or rot= part, as the
    // expected Video line below shows.
    if (const auto* p = dynamic_cast<const CKivXImage*>(&e))
        line += QStringLiteral(" clip=%1 rot=%2 int=%3 size=%4x%5")
                    .arg(Rect(p->GetClipRect()))
                    .arg(p->GetRotation())
                    .arg(p->m_nInterval)
                    .arg(p->m_nOrginalWidth)
                    .arg(p->m_nOriginalHeight);
    if (const auto* c = dynamic_cast<const CKivXVideo*>(&e))
        line += QStringLiteral(" frame=%1x%2").arg(c->m_nFrameWidth).arg(c->m_nFrameHeight);
    // The three ibu digits are italic, bold and underline in that order, so 101 means italic and
    // underlined but not bold. The fill is printed as colour, slash, opacity.
    if (const auto* t = dynamic_cast<const CKivText*>(&e))
        line += QStringLiteral(" html=%1 rtf=%2 ibu=%3%4%5 fill=%6/%7 color=%8 speed=%9")
                    .arg(t->GetMarkup(), t->GetRtf())
                    .arg(t->m_bItalic)
                    .arg(t->m_bBold)
                    .arg(t->m_bUnderLine)
                    .arg(Rgb(t->m_fillColor))
                    .arg(t->m_nFillOpacity)
                    .arg(Rgb(t->m_textColor))
                    .arg(t->m_nTextSpeed)
                + QStringLiteral(" size=%1 dir=%2 align=%3 rot=%4")
                      .arg(t->m_nFontSize)
                      .arg(t->m_nTextDirection)
                      .arg(t->m_nHAlign)
                      .arg(t->m_fRotation);
    if (const auto* s = dynamic_cast<const CKivInSrc*>(&e))
        line += QStringLiteral(" source=%1 ch=%2.%3 air=%4 analog=%5 sound=%6")
                    .arg(s->m_nSourceType)
                    .arg(s->m_nChannel)
                    .arg(s->m_nMinorChannel)
                    .arg(s->m_nAirCable)
                    .arg(s->m_nAnalogDigital)
                    .arg(s->m_bSound);
    return line;
}

// Gives one line for the page and then one for each element in use. Picture and clip zones are
// containers whose slots are described one by one; another kind of zone is itself the element.
QStringList DescribePage(const CKivPage& page)
{
    QStringList lines{QStringLiteral("page %1 %2 bg=%3 %4x%5 dur=%6")
                          .arg(page.m_strName, Rgb(page.m_bgColor), page.GetBackgroundImage())
                          .arg(page.m_nOrginalWidth)
                          .arg(page.m_nOriginalHeight)
                          .arg(page.m_nDuration)};
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
        const CKivElement* zone = page.GetZone(i);
        if (const auto* pictures = dynamic_cast<const CKivImage*>(zone)) {
            // Unloaded slots are passed over but keep their number. The prefix is zone.slot, so
            // 0.1 is the second picture of the first zone, whereas a text in zone 2 starts with a
            // plain 2.
            for (int slot = 0; slot < CKivImage::kSlots; ++slot)
                if (pictures->GetItem(slot)->IsLoaded())
                    lines << QStringLiteral("%1.%2 ").arg(i).arg(slot) + Describe(*pictures->GetItem(slot));
        } else if (const auto* clips = dynamic_cast<const CKivVideo*>(zone)) {
            for (int slot = 0; slot < CKivVideo::kSlots; ++slot)
                if (clips->GetClip(slot)->IsInUse())
                    lines << QStringLiteral("%1.%2 ").arg(i).arg(slot) + Describe(*clips->GetClip(slot));
        } else {
            lines << QString::number(i) + QLatin1Char(' ') + Describe(*zone);
        }
    }
    return lines;
}

// Everything a content file carries.
QStringList DescribeContent(CKivContent& content)
{
    // m_strContentId is not printed. A written file gets new ids, so a line holding the id would
    // make the model before and after a save differ.
    QStringList lines{QStringLiteral("content %1 %2 music=%3 %4x%5")
                          .arg(content.GetName(), content.GetPlayerType(), content.GetBGMusicFilePath())
                          .arg(content.m_nDisplayWidth)
                          .arg(content.m_nDisplayHeight)};
    for (const auto& item : content.GetFileItems())
        lines << QStringLiteral("file %1 %2 %3 %4")
                     .arg(item->m_strFileID, item->m_strFileHashValue)
                     .arg(item->m_nFileSize)
                     .arg(item->GetFilePath());
    return lines + DescribePage(content.GetGlobalPage()) + DescribePage(content.GetLocalPage());
}

// The type word is set apart from the C++ type, so the caller has to pass the kind that belongs to
// T. The element is marked mutable, which shows as mut=1 in the expected lines.
template <typename T>
std::unique_ptr<T> Element(int kind, const RECT& rect)
{
    auto element = std::make_unique<T>();
    element->SetType(kind);
    element->SetRect(rect);
    element->m_bIsMutable = 1;
    return element;
}

// The content of the worked example: a picture zone of two pictures, a clip,
// a text, an input source and two files, one of 3 GiB.
struct BuiltContent {
    // The folder receives the picture exported for the text. The order below matters: the elements
    // are filled, handed to the page, grouped by BuildZones, and only then reached again through
    // their zone.
    explicit BuiltContent(const QString& folder)
        : content(SequentialGuids())
    {
        content.SetName(QStringLiteral("Lobby"));
        content.SetPlayerType(QStringLiteral("VESTRAN"));
        content.SetBGMusicFilePath(QStringLiteral("music.mp3"));
        content.m_nDisplayWidth = 1920;
        content.m_nDisplayHeight = 1080;
        AddFile("a9993e364706816aba3e25717850c26c9cd0d89d", "11111111-2222-4333-8444-555555555555", 2048, "a.png");
        // 3 * 1024 * 1024 * 1024 = 3221225472 is above INT_MAX (2147483647), so this entry shows
        // whether a size keeps its full value through a write and a read.
        AddFile("84983e441c3bd26ebaae4aa1f95129e5e54670f1", "11111111-2222-4333-8444-666666666666", 3221225472LL,
                "clip.mp4");

        CKivPage& global = content.GetGlobalPage();
        global.m_strName = QStringLiteral("Page for Global Elements");
        global.m_bgColor = {10, 20, 30};
        global.SetBackgroundImage(QStringLiteral("back.png"), false);
        global.SetRotatedBackgroundImage(QStringLiteral("90_back.png"), false);
        // 86400 is a whole day in seconds, the number the crafted case below also gets from
        // 24:00:00.00.
        global.m_nDuration = 86400;
        CKivPage& local = content.GetLocalPage();
        // Colour, background and duration are left alone here, and the golden file reads back with
        // 0;0;0, an empty path and 0 for this page.
        local.m_strName = QStringLiteral("Main");
        for (CKivPage* page : {&global, &local}) {
            page->m_nOrginalWidth = 1920;
            page->m_nOriginalHeight = 1080;
        }

        // Both pictures take this one rectangle and end up as slots 0 and 1 of the same zone.
        const RECT pictures{100, 50, 900, 500};
        auto a = Element<CKivXImage>(KIV_ELEMENT_IMAGE, pictures);
        a->SetFile(QStringLiteral("a.png"), 0, true);
        // The second picture sets no start, yet the golden file reads back start=10 for it: it
        // begins when these 10 have passed.
        a->SetDuration(10);
        a->m_nInterval = 5;
        a->m_nOrginalWidth = 1600;
        a->m_nOriginalHeight = 900;
        auto b = Element<CKivXImage>(KIV_ELEMENT_IMAGE, pictures);
        b->SetFile(QStringLiteral("b.jpg"), 0, true);
        b->SetRotation(90.0f, false);
        // The four clip edges all differ, so two that changed places on the way through the file
        // would show up in the comparison.
        b->SetClipRect({10, 20, 810, 470}, false);
        b->m_nOrginalWidth = 900;
        b->m_nOriginalHeight = 1600;

        auto clip = Element<CKivXVideo>(KIV_ELEMENT_VIDEO, {1000, 50, 1800, 500});
        clip->SetFile(QStringLiteral("clip.mp4"), 0, true);
        clip->SetDuration(30);
        clip->m_nFrameWidth = 1280;
        clip->m_nFrameHeight = 720;

        auto text = Element<CKivText>(KIV_ELEMENT_TEXT, {100, 600, 900, 700});
        // This name does not come back: the golden file reads with 0_Text as the name of the text.
        text->SetDisplayName(QStringLiteral("Headline"));
        text->SetMarkup(QStringLiteral("<font face=\"arial\" size=\"20\"><p align=\"center\">Welcome</font>"));
        // The canvas has the size of the text's zone: 900 - 100 = 800 wide and 700 - 600 = 100
        // high.
        text->RenderForCanvas(nullptr, 0, 0, 800, 100);
        EXPECT_EQ(text->ExportTextImage(nullptr, folder + QStringLiteral("/0_textImage.png"), true), 0);
        text->SetRtf(QStringLiteral("{\\rtf1 Welcome\\par}"));
        text->m_nFontSize = 20;
        text->m_nHAlign = 1;
        // Italic and underline are set and bold is not, which gives ibu=101 when the file is read.
        // A mix of set and unset flags tells the three apart.
        text->m_bItalic = 1;
        text->m_bUnderLine = 1;
        // Each colour part has its own value here and in the text colour, so a swap of red, green
        // and blue cannot pass unseen.
        text->m_fillColor = {1, 2, 3};
        text->m_nFillOpacity = 50;
        text->m_textColor = {250, 251, 252};
        text->m_nTextSpeed = 3;
        text->m_nTextDirection = 2;
        text->SetDuration(15);

        auto source = Element<CKivInSrc>(KIV_ELEMENT_INPUTSOURCE, {1000, 600, 1800, 1000});
        source->SetDisplayName(QStringLiteral("Input Source"));
        source->m_nSourceType = 4;
        source->m_nChannel = 11;
        source->m_nMinorChannel = 2;
        source->m_nAirCable = 1;
        source->m_nAnalogDigital = 1;
        source->m_bSound = 1;
        source->SetDuration(60);
        source->m_nRepeatPeriod = 10;

        // The clip goes in between the two pictures on purpose of the zone order: the second
        // picture still joins zone 0, and the clip, text and input source become zones 1, 2 and 3.
        local.AddReadElement(std::move(a));
        local.AddReadElement(std::move(clip));
        local.AddReadElement(std::move(b));
        local.AddReadElement(std::move(text));
        local.AddReadElement(std::move(source));
        local.BuildZones();
        // BuildZones has to run before this. The cast is unchecked and relies on the first added
        // element being a picture. The pointers a and b are empty after the moves, so the pictures
        // are now reached through their zone.
        auto& zone = static_cast<CKivImage&>(*local.GetZone(0));
        zone.GetItem(0)->SetSentName(QStringLiteral("90_a.png"));
        zone.GetItem(1)->SetSentName(QStringLiteral("90_b.jpg"));
    }

    // The path is stored as given and no file is opened here, so neither a.png nor clip.mp4 needs
    // to exist. The content takes ownership of the item.
    void AddFile(const char* hash, const char* id, std::int64_t size, const char* path)
    {
        auto item = std::make_unique<CKivFileItem>();
        item->m_strFileHashValue = QString::fromLatin1(hash);
        item->m_strFileID = QString::fromLatin1(id);
        item->m_nFileSize = size;
        item->SetFilePath(QString::fromLatin1(path));
        content.AddFileItem(std::move(item));
    }

    CKivContent content;
};

// The save steps that write a content's tree.
using KivContentFixture::Write;

} // namespace

// GoogleTest makes a new fixture for each test, so each has its own store and folder, and file
// names may repeat between tests.
class KivContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a test never starts
        // without its templates.
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
    }

    // Only builds a path inside the temporary folder; it creates nothing. The folder and its files
    // go away with the fixture.
    QString Temp(const QString& name) const { return m_dir.filePath(name); }
    QString Golden() const { return KivTestEnv::DataPath(QStringLiteral("content/golden.lfd")); }

    // Must be declared before m_install, which is given a reference to its templates. Members are
    // destroyed in reverse order, so the install ends while the store still exists.
    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    QTemporaryDir m_dir;
};

// Writes one model twice. The first result must equal the golden file, and the second shows that a
// write leaves the model unchanged and draws fresh ids.
TEST_F(KivContentTest, WriteGivesTheGoldenFile)
{
    BuiltContent built(m_dir.path());
    ASSERT_EQ(Write(built.content, Temp(QStringLiteral("a.lfd"))), S_OK);
    EXPECT_EQ(ReadAll(Temp(QStringLiteral("a.lfd"))), ReadAll(Golden()));
    // The XML tree is needed just for the duration of a write and has to be gone afterwards.
    EXPECT_EQ(built.content.GetXml().NodeCount(), 0u);

    // A second write differs only in the two new ids.
    ASSERT_EQ(Write(built.content, Temp(QStringLiteral("b.lfd"))), S_OK);
    std::string second = ReadAll(Temp(QStringLiteral("b.lfd")));
    const std::string first = ReadAll(Golden());
    // The loop below indexes both strings by the length of the first, so unequal sizes must end
    // the test here.
    ASSERT_EQ(second.size(), first.size());
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        differing += first[i] != second[i];
    EXPECT_EQ(differing, 2); // ...0001 -> ...0003, ...0002 -> ...0004
    // The first write used up ids 1 and 2. The content id is drawn before the FileID, so this
    // write gives 3 to the one and 4 to the other.
    EXPECT_NE(second.find("id=\"00000000-0000-4000-8000-000000000003\""), std::string::npos);
    EXPECT_NE(second.find("<FileID>00000000-0000-4000-8000-000000000004</FileID>"), std::string::npos);
}

TEST_F(KivContentTest, AnEmptyContentIsWrittenWithTheTemplateValues)
{
    // Made without an id source, so the ids come from the default one and can be checked by form
    // and difference alone, not by value.
    CKivContent content;
    ASSERT_EQ(Write(content, Temp(QStringLiteral("empty.lfd"))), S_OK);
    const std::string text = ReadAll(Temp(QStringLiteral("empty.lfd")));
    // With no items the list element stays in the file, holding just the line break and tab before
    // its end tag.
    EXPECT_NE(text.find("<FileItems>\n\t</FileItems>"), std::string::npos);
    EXPECT_EQ(text.find("<Element"), std::string::npos);
    EXPECT_NE(text.find("<EffectInName type=\"List\">\n\t\t\t<KeyFrame time=\"0\"/></EffectInName>"), std::string::npos);
    // Real GUIDs: lower case, no braces, two different ones.
    static const QRegularExpression ids(
        QStringLiteral("id=\"([0-9a-f-]{36})\".*<FileID>([0-9a-f-]{36})</FileID>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = ids.match(QString::fromStdString(text));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NE(match.captured(1), match.captured(2));
}

// Loads the golden file, compares it with the expected lines, saves it under a harder name and
// loads that copy again. Both loads must describe the same model.
TEST_F(KivContentTest, ReadWriteReadKeepsTheModel)
{
    CKivContent first;
    ASSERT_EQ(first.Load(Golden(), true), S_OK);
    const QStringList model = DescribeContent(first);
    // The names a, b and clip were never set in BuiltContent; they are the file names without
    // their extension. Zone 0 covers two lines because it holds two pictures.
    const QStringList expected{
        "content Lobby VESTRAN music=music.mp3 1920x1080",
        "file 11111111-2222-4333-8444-555555555555 a9993e364706816aba3e25717850c26c9cd0d89d 2048 a.png",
        "file 11111111-2222-4333-8444-666666666666 84983e441c3bd26ebaae4aa1f95129e5e54670f1 3221225472 clip.mp4",
        "page Page for Global Elements 10;20;30 bg=back.png 1920x1080 dur=86400",
        "page Main 0;0;0 bg= 1920x1080 dur=0",
        "0.0 Image 07b2abf8-40e0-42fc-b360-866f63e8d1eb (100,50,900,500) name=a path=a.png start=0 dur=10 rep=0 "
        "mut=1 clip=(0,0,0,0) rot=0 int=5 size=1600x900",
        "0.1 Image 07b2abf8-40e0-42fc-b360-866f63e8d1eb (100,50,900,500) name=b path=b.jpg start=10 dur=10 rep=0 "
        "mut=1 clip=(10,20,810,470) rot=90 int=0 size=900x1600",
        "1.0 Video bfa00ffd-d3aa-4bd3-ba6d-8a9beafb69d9 (1000,50,1800,500) name=clip path=clip.mp4 start=0 dur=30 "
        "rep=0 mut=1 frame=1280x720",
        "2 Text 6bd0d55a-6d0c-48b0-91cb-2db4d530c632 (100,600,900,700) name=0_Text path= start=0 dur=15 rep=0 mut=1 "
        "html=<font face=\"arial\" size=\"20\"><p align=\"center\">Welcome</font> rtf={\\rtf1 Welcome\\par} "
        "ibu=101 fill=1;2;3/50 color=250;251;252 speed=3 size=20 dir=2 align=1 rot=0",
        "3 InputSource ba58875f-97b8-4f1c-a615-42a542e77a11 (1000,600,1800,1000) name=Input Source path= start=0 "
        "dur=60 rep=10 mut=1 source=4 ch=11.2 air=1 analog=1 sound=1",
    };
    EXPECT_EQ(model, expected);
    // Counts pictures, not zones: the two pictures share one zone and still give 2.
    EXPECT_EQ(first.GetLocalPage().m_nImageCount, 2);
    EXPECT_EQ(first.GetLocalPage().m_nVideoCount, 1);
    EXPECT_EQ(first.GetLocalPage().m_nTextCount, 1);

    // A name with the CDATA end in it survives too.
    first.SetName(QStringLiteral("Lobby ]]> & <Hall>"));
    // A plain CDATA section would end at the first ]]> and cut the name short, so the writer has
    // to carry that sequence in another way.
    ASSERT_EQ(Write(first, Temp(QStringLiteral("again.lfd"))), S_OK);
    CKivContent second;
    ASSERT_EQ(second.Load(Temp(QStringLiteral("again.lfd")), true), S_OK);
    EXPECT_EQ(second.GetName(), QStringLiteral("Lobby ]]> & <Hall>"));
    // The name is part of the first described line, so it is put back before the whole model is
    // compared.
    second.SetName(QStringLiteral("Lobby"));
    EXPECT_EQ(DescribeContent(second), model);
}

// Looks at what stays behind after a load: no tree and no read list on success, and nothing but
// the path on failure.
TEST_F(KivContentTest, LoadKeepsNoTreeAndReportsAFailedRead)
{
    CKivContent content;
    EXPECT_EQ(content.Load(Golden(), false), S_OK);
    EXPECT_EQ(content.GetXml().NodeCount(), 0u);
    EXPECT_EQ(content.GetXml().m_nFileRootId, -1);
    // The read list is empty because its elements now belong to zones. Five elements give four
    // zones, as the two pictures share one.
    EXPECT_TRUE(content.GetLocalPage().GetReadElements().empty());
    ASSERT_EQ(content.GetLocalPage().GetZoneCount(), 4u);
    // The fixed clip and input source zones of the file: their own flags only.
    EXPECT_EQ(content.GetLocalPage().GetZone(1)->m_bVideoAllowed, 1);
    EXPECT_EQ(content.GetLocalPage().GetZone(0)->m_bVideoAllowed, 0);

    CKivContent skipped;
    // The same file with the second argument true: the clip zone then keeps its video flag at 0,
    // where the load above set it to 1.
    ASSERT_EQ(skipped.Load(Golden(), true), S_OK);
    EXPECT_EQ(skipped.GetLocalPage().GetZone(1)->m_bVideoAllowed, 0);

    const QString missing = Temp(QStringLiteral("missing.lfd"));
    CKivContent failed;
    // Failure is a negative result code. The path is kept even so, while zones, file items and the
    // node id stay as in a content that was never loaded.
    EXPECT_LT(failed.Load(missing, false), 0);
    EXPECT_EQ(failed.GetFilePath(), missing);
    EXPECT_EQ(failed.GetLocalPage().GetZoneCount(), 0u);
    EXPECT_TRUE(failed.GetFileItems().empty());
    EXPECT_EQ(failed.m_nNodeId, -1);
}

// The picture file really exists and can be read, so an empty bitmap after the load means that it
// was not decoded, not that decoding failed.
TEST_F(KivContentTest, ReadingStoresThePictureButDecodesNothing)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_EQ(KivSavePng(picture, Temp(QStringLiteral("p.png"))), 1);
    // %1 occurs twice, as background and as element picture, and %2 twice, as width and height;
    // one arg call fills both places. PositionY, ClipLeft and ClipTop are left out and must read
    // as 0.
    const QString file = QStringLiteral(
        "<Content><Page type=\"Local\"><BGImageFilePath><KeyFrame>%1</KeyFrame></BGImageFilePath>"
        "<Element type=\"Image\"><FilePath><KeyFrame>%1</KeyFrame></FilePath>"
        "<PositionX><KeyFrame>0</KeyFrame></PositionX><Width><KeyFrame>%2</KeyFrame></Width>"
        "<Height><KeyFrame>%2</KeyFrame></Height><Rotation><KeyFrame>180</KeyFrame></Rotation>"
        "<ClipRight><KeyFrame>20</KeyFrame></ClipRight><ClipBottom><KeyFrame>20</KeyFrame></ClipBottom>"
        "</Element></Page></Content>");
    struct Case {
        bool skip;
        int side;
        int zone; // a crafted huge zone is held to the largest zone side
    };
    // The first two cases show that neither value of the load flag decodes a picture. The third
    // asks for a side of 100000 and must get kKivMaxZoneSide for both width and height.
    for (const Case& c : {Case{true, 10, 10}, Case{false, 10, 10}, Case{false, 100000, kKivMaxZoneSide}}) {
        SCOPED_TRACE(c.side);
        const QString path = Temp(QStringLiteral("skip.lfd"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.arg(Temp(QStringLiteral("p.png"))).arg(c.side).toUtf8());
        // Closing flushes the written bytes, so the load that follows sees the complete file.
        out.close();
        CKivContent content;
        ASSERT_EQ(content.Load(path, c.skip), S_OK);
        const CKivPage& page = content.GetLocalPage();
        EXPECT_EQ(page.GetBackgroundImage(), Temp(QStringLiteral("p.png")));
        EXPECT_TRUE(page.GetBackgroundBitmap().isNull());
        ASSERT_EQ(page.GetZoneCount(), 1u);
        // A cast to a reference throws if the zone is of another kind, which fails the test
        // instead of reading a wrong object.
        const auto& zone = dynamic_cast<const CKivImage&>(*page.GetZone(0));
        const CKivXImage& read = *zone.GetItem(0);
        EXPECT_EQ(read.GetFilePath(), Temp(QStringLiteral("p.png")));
        EXPECT_EQ(read.GetRotation(), 180.0f);
        EXPECT_EQ(read.GetClipRect(), (RECT{0, 0, 20, 20}));
        EXPECT_EQ(read.GetRect(), (RECT{0, 0, c.zone, c.zone}));
        EXPECT_TRUE(read.GetZoneBitmap().isNull());
    }
}

namespace {

// One crafted file: its text and what reading it (without building zones) gives.
struct CraftedCase {
    const char* name;
    const char* text;
    // Runs after the text is read. An ASSERT inside it leaves this function alone, so the
    // remaining cases still run.
    std::function<void(CKivContent&)> check;
};

// An index past the end gives a shared blank element, so a case that read too few elements reports
// wrong values instead of reading outside the list.
const CKivElement& ReadElement(CKivContent& content, std::size_t index)
{
    static const CKivElement none;
    const auto& elements = content.GetLocalPage().GetReadElements();
    return index < elements.size() ? *elements[index] : none;
}

// Useful just before the zones are built; after a full Load this list is empty.
std::size_t ReadCount(CKivContent& content)
{
    return content.GetLocalPage().GetReadElements().size();
}

} // namespace

// A table of small files, each paired with a check. They go through the tree directly instead of
// Load, which would move the elements into zones and empty the list that ReadElement looks at.
TEST_F(KivContentTest, CraftedFilesGiveTheRightContent)
{
    const CraftedCase cases[] = {
        {"two contents: the first one", "<ROOT><Content><PlayerType>ONE</PlayerType></Content>"
         "<Content><PlayerType>TWO</PlayerType></Content></ROOT>",
         [](CKivContent& c) { EXPECT_EQ(c.GetPlayerType(), QStringLiteral("ONE")); }},
        {"a document type named Content", "<!DOCTYPE Content><Content id=\"x\"><PlayerType>P</PlayerType></Content>",
         [](CKivContent& c) {
             // The document type node bears the same name as the element and comes first, yet it
             // must not be taken for the content.
             EXPECT_EQ(c.GetPlayerType(), QStringLiteral("P"));
             EXPECT_EQ(c.m_strContentId, QStringLiteral("x"));
         }},
        {"no content", "<ROOT><PlayerType>P</PlayerType></ROOT>",
         [](CKivContent& c) {
             EXPECT_EQ(c.GetPlayerType(), QString());
             EXPECT_EQ(c.m_nNodeId, -1);
         }},
        {"display sizes held to their range",
         "<Content><DisplayWidth><KeyFrame>100000</KeyFrame></DisplayWidth>"
         "<DisplayHeight><KeyFrame>-7x</KeyFrame></DisplayHeight></Content>",
         [](CKivContent& c) {
             // 100000 is cut to the upper limit of 8192, and -7x ends at the lower limit of 0.
             EXPECT_EQ(c.m_nDisplayWidth, 8192);
             EXPECT_EQ(c.m_nDisplayHeight, 0);
         }},
        {"pages Global, Other, Local",
         "<Content><Page type=\"Global\"><Name><KeyFrame>G</KeyFrame></Name></Page>"
         "<Page type=\"Other\"><Name><KeyFrame>O</KeyFrame></Name><Element type=\"Video\"/></Page>"
         "<?Page type=\"Local\"?><Page><Name><KeyFrame>none</KeyFrame></Name></Page>"
         "<Page type=\"global\"><Name><KeyFrame>lower</KeyFrame></Name></Page>"
         "<Page type=\"Local\"><Name><KeyFrame>L</KeyFrame></Name><Element type=\"Text\"/></Page></Content>",
         [](CKivContent& c) {
             // The page type is compared with case, so the later page "global" does not overwrite
             // G. The typeless page and the processing instruction count for nothing, and the
             // Video under "Other" does not reach the local page's count.
             EXPECT_EQ(c.GetGlobalPage().m_strName, QStringLiteral("G"));
             EXPECT_EQ(c.GetLocalPage().m_strName, QStringLiteral("L"));
             EXPECT_EQ(ReadCount(c), 1u);
             EXPECT_EQ(ReadElement(c, 0).GetTypeWord(), QStringLiteral("Text"));
             EXPECT_EQ(c.GetLocalPage().m_nVideoCount, 0);
         }},
        {"kinds: typeless and unknown elements add nothing",
         "<Content><Page type=\"Local\"><Element type=\"Image\">"
         "<ClipLeft><KeyFrame>5</KeyFrame></ClipLeft><Width><KeyFrame>9</KeyFrame></Width></Element>"
         "<Element><Width><KeyFrame>7</KeyFrame></Width><Rotation><KeyFrame>90</KeyFrame></Rotation></Element>"
         "<Element type=\"image\"/><Element type=\"Video\"/><Element type=\"InputSource\"/></Page></Content>",
         [](CKivContent& c) {
             // Five elements give three: the one without a type and the one spelled "image" are
             // dropped. The width of 7 and the rotation in the typeless one must not spill over
             // into the picture before it, which keeps its width of 9.
             ASSERT_EQ(ReadCount(c), 3u);
             EXPECT_EQ(ReadElement(c, 0).GetRect(), (RECT{0, 0, 9, 0}));
             // The edges are kept as read: a left of 5 with no right given stays (5,0,0,0) and is
             // not put in order.
             EXPECT_EQ(dynamic_cast<const CKivXImage&>(ReadElement(c, 0)).GetClipRect(), (RECT{5, 0, 0, 0}));
             EXPECT_EQ(ReadElement(c, 1).GetTypeWord(), QStringLiteral("Video"));
             EXPECT_EQ(ReadElement(c, 1).GetRect(), RECT{});
             EXPECT_EQ(ReadElement(c, 2).GetTypeWord(), QStringLiteral("InputSource"));
             EXPECT_EQ(c.GetLocalPage().m_nImageCount, 1);
             EXPECT_EQ(c.GetLocalPage().m_nVideoCount, 1);
         }},
        {"properties out of place are ignored",
         "<Content><BGColor><KeyFrame>1;2;3</KeyFrame></BGColor><Element type=\"Image\"/>"
         "<Page type=\"Local\"><DisplayWidth><KeyFrame>9</KeyFrame></DisplayWidth><Page type=\"Global\"/>"
         "<Element type=\"Image\"><Page type=\"Local\"/><FileItems/><Element type=\"Video\"/><BGColor/>"
         "<Channel><KeyFrame>4</KeyFrame></Channel></Element></Page>"
         "<FileItem FileSize=\"5\">x</FileItem></Content>",
         [](CKivContent& c) {
             // A property counts just under its proper parent. The colour stands directly under
             // Content, the display width under a page and the file item outside its list, so none
             // of them is taken, and neither the outer Image nor the nested Video is added.
             EXPECT_EQ(c.GetLocalPage().m_bgColor, KivRgb{});
             EXPECT_EQ(c.m_nDisplayWidth, 0);
             EXPECT_EQ(ReadCount(c), 1u);
             EXPECT_TRUE(c.GetFileItems().empty());
         }},
        {"values", "<Content><Page type=\"Local\"><Element type=\"Image\">"
         "<FilePath><KeyFrame>/p/x.png</KeyFrame></FilePath><Name><KeyFrame/><KeyFrame>kept</KeyFrame>"
         "<KeyFrame>third</KeyFrame></Name><IsMutable><KeyFrame>false</KeyFrame></IsMutable>"
         "<PositionX><KeyFrame>79.5</KeyFrame></PositionX><PositionY><KeyFrame>-5</KeyFrame></PositionY>"
         "<Width><KeyFrame>abc</KeyFrame></Width><Height><KeyFrame>99999999999</KeyFrame></Height>"
         "<Duration><KeyFrame>24:00:00.00</KeyFrame></Duration><Start><KeyFrame>00:01:30</KeyFrame></Start>"
         "<Rotation><KeyFrame>1e999</KeyFrame></Rotation></Element></Page></Content>",
         [](CKivContent& c) {
             const CKivElement& e = ReadElement(c, 0);
             // The first key frame is empty and is passed over; the next one supplies the name,
             // and the third no longer changes it.
             EXPECT_EQ(e.GetDisplayName(), QStringLiteral("kept"));
             EXPECT_EQ(e.m_bIsMutable, 1);
             // 79.5 loses its fraction and gives left 79. The width abc counts as 0, so right is
             // 79 + 0. The height is too large and is held to kKivMaxZoneSide, so bottom is that
             // limit minus 5.
             EXPECT_EQ(e.GetRect(), (RECT{79, -5, 79, kKivMaxZoneSide - 5}));
             EXPECT_EQ(e.GetDuration(), 86400);
             // 00:01:30 is 1 * 60 + 30 = 90 seconds.
             EXPECT_EQ(e.m_nStart, 90);
             // 1e999 does not fit a float, and the result is the largest finite value instead of
             // infinity.
             EXPECT_EQ(dynamic_cast<const CKivXImage&>(e).GetRotation(), FLT_MAX);
         }},
        {"text values", "<Content><Page type=\"Local\"><Element type=\"Text\">" "<TextDirection><KeyFrame>7</KeyFrame></TextDirection>"
         "<TextHAlign><KeyFrame>2</KeyFrame></TextHAlign><TextHAlign><KeyFrame>3</KeyFrame></TextHAlign>"
         "<TextBold><KeyFrame>yEs</KeyFrame></TextBold><TextItalic><KeyFrame>1</KeyFrame></TextItalic>"
         "<TextFile><KeyFrame>t.txt</KeyFrame></TextFile></Element></Page></Content>",
         [](CKivContent& c) {
             const auto& t = dynamic_cast<const CKivText&>(ReadElement(c, 0));
             // Direction 7 falls back to 0. For a flag, yes is accepted in mixed case, but the
             // digit 1 is not and leaves italic off.
             EXPECT_EQ(t.m_nTextDirection, 0);
             EXPECT_EQ(t.m_nHAlign, 2);
             EXPECT_EQ(t.m_bBold, 1);
             EXPECT_EQ(t.m_bItalic, 0);
             EXPECT_EQ(t.GetDisplayName(), QStringLiteral("0_Text"));
         }},
        {"input-source codes", "<Content><Page type=\"Local\">"
         "<Element type=\"InputSource\"><InputSourceType><KeyFrame>5</KeyFrame></InputSourceType></Element>"
         "<Element type=\"InputSource\"><InputSourceType><KeyFrame>0</KeyFrame></InputSourceType></Element>"
         "<Element type=\"InputSource\"><InputSourceType><KeyFrame>99</KeyFrame></InputSourceType></Element>"
         "<Element type=\"InputSource\"><InputSourceType><KeyFrame>17</KeyFrame></InputSourceType>"
         "<Sound><KeyFrame>T</KeyFrame></Sound></Element></Page></Content>",
         [](CKivContent& c) {
             ASSERT_EQ(ReadCount(c), 4u);
             // The codes 5, 0 and 99 are all read as 18, while 17 in the last element is kept.
             for (std::size_t i = 0; i < 3; ++i)
                 EXPECT_EQ(dynamic_cast<const CKivInSrc&>(ReadElement(c, i)).m_nSourceType, 18) << i;
             EXPECT_EQ(dynamic_cast<const CKivInSrc&>(ReadElement(c, 3)).m_nSourceType, 17);
             EXPECT_EQ(dynamic_cast<const CKivInSrc&>(ReadElement(c, 3)).m_bSound, 1);
         }},
        {"file items", "<Content><FileItems><FileItem/><FileItem FileSize=\"abc\" FileID=\"i\">a</FileItem>"
         "<FileItem FileSize=\"99999999999999999999\">b</FileItem><FileItem FileSize=\"3221225472\" "
         "FileHashValue=\"h\"><![CDATA[c]]></FileItem><!--FileItem--><?FileItem x?></FileItems></Content>",
         [](CKivContent& c) {
             const auto& items = c.GetFileItems();
             // Four items: the empty one counts, the comment and the processing instruction named
             // FileItem do not.
             ASSERT_EQ(items.size(), 4u);
             EXPECT_EQ(items[0]->GetFilePath(), QString());
             EXPECT_EQ(items[0]->m_nFileSize, 0);
             EXPECT_EQ(items[1]->m_nFileSize, 0);
             EXPECT_EQ(items[1]->m_strFileID, QStringLiteral("i"));
             // Twenty nines exceed even a 64-bit number and give INT_MAX, while 3221225472 in the
             // next item fits and is kept whole. A size that is no number at all gives 0.
             EXPECT_EQ(items[2]->m_nFileSize, INT_MAX);
             EXPECT_EQ(items[3]->m_nFileSize, 3221225472LL);
             EXPECT_EQ(items[3]->m_strFileHashValue, QStringLiteral("h"));
             EXPECT_EQ(items[3]->GetFilePath(), QStringLiteral("c"));
         }},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Temp(QStringLiteral("crafted.lfd"));
        QFile out(path);
        // Each case reuses the same path, so the file is cut to zero length first and no tail of a
        // longer case remains.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        out.close();
        CKivContent content;
        // Unlike a failure within a check, one here ends the whole test. The tree has to be loaded
        // before ExchangeData can copy it into the content.
        ASSERT_EQ(content.GetXml().LoadFile(path), S_OK);
        content.GetXml().ExchangeData(&content, CKivContentXml::ModeRead);
        c.check(content);
    }
}

TEST_F(KivContentTest, UnknownInputSourceCodesWriteTheTemplateValue)
{
    CKivContent content(SequentialGuids());
    // Reading turns 5 into 18, so a model holding 5 can be had here just by setting the field
    // directly.
    for (int code : {5, 18}) {
        auto source = std::make_unique<CKivInSrc>();
        source->SetType(KIV_ELEMENT_INPUTSOURCE);
        source->m_nSourceType = code;
        content.GetLocalPage().AddReadElement(std::move(source));
    }
    content.GetLocalPage().BuildZones();
    ASSERT_EQ(Write(content, Temp(QStringLiteral("codes.lfd"))), S_OK);
    const QString text = QString::fromStdString(ReadAll(Temp(QStringLiteral("codes.lfd"))));
    // White space may stand between the two tags, and the digits of the first key frame are
    // captured. Matches come in file order, which here is the order in which the sources were
    // added.
    static const QRegularExpression code(QStringLiteral("<InputSourceType type=\"List\">\\s*<KeyFrame time=\"0\">(\\d+)<"));
    QStringList codes;
    for (const QRegularExpressionMatch& m : code.globalMatch(text))
        codes << m.captured(1);
    // For 5 the template's own value 7 is left in place, while 18 is written as it is.
    EXPECT_EQ(codes, QStringList({"7", "18"}));
}
