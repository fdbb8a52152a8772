/*
 * Pins down the templates that new content elements start from: their attributes, the order of
 * their children, their default values and the layout of the raw text. The fixture loads the
 * resource into a store and installs it, and Prototype then finds a node by name and T value
 * through the installed templates. Describe turns a node's children into one line of text, which
 * is compared with a line put together from the constants and functions here. Order counts in
 * those lines, so a property that moved fails just like one that changed.
 */
#include <gtest/gtest.h>

#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

namespace {

// A prototype's children in order: "Name" for a plain element, "Name:Type=value"
// for a property, the value in brackets when it is a CDATA section and no "="
// when its KeyFrame is empty.
QString Describe(const CKivXmlNode& prototype)
{
    QStringList parts;
    for (const CKivXmlNode* child : prototype.m_children) {
        // Skips the line breaks and indents between the elements, which are nodes of their own.
        if (child->m_nKind != CKivXmlNode::KindElement)
            continue;
        // An element without a type is listed by name alone, so its value does not show. The test
        // checks those of PlayerType and FileID separately.
        const QString* type = child->FindAttribute(QStringLiteral("type"));
        if (!type) {
            parts << child->m_strName;
            continue;
        }
        QString part = child->m_strName + QLatin1Char(':') + *type;
        for (const CKivXmlNode* keyFrame : child->m_children) {
            if (keyFrame->m_strName != QLatin1String("KeyFrame"))
                continue;
            // Only the first child of a KeyFrame is looked at. One without children adds nothing,
            // as in "EffectInName:List", while an empty CDATA section gives "=[]", so the two
            // kinds of empty stay apart.
            if (const CKivXmlNode* value = keyFrame->m_children.empty() ? nullptr : keyFrame->m_children.front())
                part += value->m_nKind == CKivXmlNode::KindCData ? QStringLiteral("=[%1]").arg(value->m_strText)
                                                                  : QLatin1Char('=') + value->m_strText;
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The global and the local page share this form. The gaps are the name, colour, duration,
// interpolation, repeat count and, as %6, an extra child before EventItems. There is no space
// after %6, so its value brings its own: "Element " or nothing.
const char kPage[] = "Name:String=[%1] BGColor:Color=%2 MotionPathPoints:String=[] BGImageFilePath:File=[] "
                     "NT14_BGImageFilePath:File=[] BGRatio:List=0 OrginalWidth:Number=0 OriginalHeight:Number=0 "
                     "IsVisible:Boolean=True DurationPolicy:List=2 Duration:Time=%3 InterpolationType:List=%4 "
                     "EventEnable:Boolean=True EffectInName:List EffectInDuration:Time=00:00:00.00 "
                     "EffectInDirection:List=0 EffectInRepeatPolicy:List=0 EffectInRepeatPeriod:Time=00:00:00.00 "
                     "EffectInRepeatCount:Number=%5 %6EventItems";

// Shared by pictures, clips and texts. It holds the end of their lists, EventItems included, so it
// has to come last in each form.
const char kEffects[] = "EffectInName:List EffectInDuration:Time=00:00:00.00 EffectInDirection:List=0 "
                        "EffectInRepeatPolicy:List=0 EffectInRepeatPeriod:Time=00:00:00.00 "
                        "EffectInRepeatCount:Number=0 EffectOutName:List EffectOutDuration:Time=00:00:00.00 "
                        "EffectOutDirection:List=0 AuthorAreaFix:Boolean=False AuthorPreView:Boolean=True "
                        "DesignCanvasVisible:Boolean=True EventItems";

// The input source does not use this, as it starts with a place and size of its own.
const char kRect[] = "PositionX:RealNumber=0 PositionY:RealNumber=0 Width:RealNumber=0 Height:RealNumber=0";

// Stops before RepeatEnd because texts have TextHTML in between, while pictures and clips go
// straight on.
const char kTiming[] = "GlobalDisplayPriority:List=0 GlobalPlayPolicy:List=0 DurationPolicy:List=0 "
                       "Start:Time=00:00:00.00 Duration:Time=00:00:00.00 RepeatPeriod:Time=00:00:00.00";

// All the gaps are filled by a single call to arg, so a percent sign inside an inserted part would
// not be taken for another gap.
QString Picture()
{
    return QStringLiteral("Name:String=[] IsMutable:Boolean=false FilePath:File=[] NT14_FilePath:File=[] "
                          "MotionPathPoints:String=[] Layer:Number=0 PinnedPointNameList:MultilineString=[] "
                          "GlobalElement:Boolean=False %1 Rotation:Number=0 Interval:Time=00:00:00.00 "
                          "ImageRatio:List=0 Reflection:List=0 Opacity:Number=100 OrginalWidth:Number=0 "
                          "OriginalHeight:Number=0 ClipLeft:RealNumber=0 ClipRight:RealNumber=0 "
                          "ClipTop:RealNumber=0 ClipBottom:RealNumber=0 ButtonMode:List=0 ButtonPath1:File=[] "
                          "ButtonPath2:File=[] IsVisible:Boolean=True WindowMode:Boolean=False %2 "
                          "RepeatEnd:Time=00:00:00.00 InterpolationType:List=0 EventEnable:Boolean=True %3")
        .arg(kRect, kTiming, kEffects);
}

// Close to the picture's list but not the same: WindowMode starts as True, Opacity stands between
// ClipLeft and ClipRight, and there is no NT14_FilePath. The order here has to follow the
// template, even where it looks uneven.
QString Clip()
{
    return QStringLiteral("Name:String=[] IsMutable:Boolean=false FilePath:File=[] MotionPathPoints:String=[] "
                          "Layer:Number=0 PinnedPointNameList:MultilineString=[] GlobalElement:Boolean=False %1 "
                          "MMS:String=[] MovieRatio:List=1 MovieAfterPlay:List=0 MovieMute:Boolean=False "
                          "MovieVolume:Number=0 OrginalWidth:Number=0 OriginalHeight:Number=0 OutputMode:List=0 "
                          "ClipLeft:RealNumber=0 Opacity:Number=100 ClipRight:RealNumber=0 Overlay:Boolean=False "
                          "ClipTop:RealNumber=0 ClipBottom:RealNumber=0 WindowMode:Boolean=True "
                          "IsVisible:Boolean=True %2 RepeatEnd:Time=00:00:00.00 InterpolationType:List=0 "
                          "EventEnable:Boolean=True OriginalLength:Time=00:00:00.00 ClipStart:Time=00:00:00.00 "
                          "ClipEnd:Time=00:00:00.00 %3")
        .arg(kRect, kTiming, kEffects);
}

QString Text()
{
    // The paragraph is never closed. The markup is text in a CDATA section and not parsed as XML,
    // so it must come back exactly like this.
    const QString markup = QStringLiteral("<font face=\"arial\" size=\"35\"><p align=\"left\">Quorvex</font>");
    // The line breaks and the two tabs before each later line belong to the value. They are plain
    // line feeds here, although the resource itself has a carriage return before each one.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 arial;}}\n"
        "\t\t{\\colortbl ;\\red0\\green0\\blue0;}\n"
        "\t\t{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs13 Quorvex\\par\n"
        "\t\t}");
    // TextImage appears twice, once near TextFile and again before the effects. Both belong to the
    // template, and removing either from this list breaks the comparison.
    return QStringLiteral("Name:String=[] IsMutable:Boolean=false TextXML:MultilineString=[] "
                          "MotionPathPoints:String=[] Layer:Number=0 PinnedPointNameList:MultilineString=[] "
                          "TextCaption:MultilineString=[] GlobalElement:Boolean=False %1 Rotation:Number=0 "
                          "TextFile:File=[] TextImage:File=[] NT14_TextImage:File=[00000_0_textImage.png] "
                          "FillColor:Color=111;111;111 SelectOpacity:List=0 FillOpacity:Number=0 Opacity:Number=0 "
                          "TextHAlign:List=0 TextVAlign:List=0 TextWordWrap:Boolean=True "
                          "TextDisplayDirection:List=0 TextDirection:List=0 TextSpeed:Number=0 TextEffect:List=0 "
                          "TextFontName:List=0 TextFontFile:File=[] TextColor:Color=111;111;111 "
                          "TextFontSize:Number=0 TextItalic:Boolean=False TextBold:Boolean=False "
                          "TextUnderLine:Boolean=False TextStrikeOut:Boolean=False IsVisible:Boolean=True "
                          "WindowMode:Boolean=False %2 TextHTML:MultilineString=[%4] RepeatEnd:Time=00:00:00.00 "
                          "InterpolationType:List=0 TextRTF:MultilineString=[%5] EventEnable:Boolean=True "
                          "TextImage:File=[] %3")
        .arg(kRect, kTiming, kEffects, markup, rtf);
}

// Complete as it stands, with no gaps to fill. Unlike the other elements it starts with a size, a
// duration of one minute and a repeat period of ten seconds, and it has no effect properties.
const char kInputSource[] =
    "Name:String=[Input Source] IsMutable:Boolean=True InputSourceType:List=7 MotionPathPoints:String=[] "
    "Layer:Number=0 PinnedPointNameList:MultilineString=[] GlobalElement:Boolean=False PositionX:RealNumber=79 "
    "PositionY:RealNumber=129 Width:RealNumber=458 Height:RealNumber=430 Channel:Number=0 Minor_Channel:Number=0 "
    "AirCable:List=0 Analog_Digital:List=0 Sound:List=0 IsVisible:Boolean=True GlobalDisplayPriority:List=0 "
    "GlobalPlayPolicy:List=0 DurationPolicy:List=0 Start:Time=00:00:00.00 Duration:Time=00:01:00.00 "
    "RepeatPeriod:Time=00:00:10.00 RepeatEnd:Time=00:01:00.00 InterpolationType:List=1 EventEnable:Boolean=True "
    "AuthorAreaFix:Boolean=False DesignCanvasVisible:Boolean=True EventItems";

// Looks in the installed templates and not in a store passed to it, so it needs the fixture's
// install to be alive.
const CKivXmlNode* Prototype(const char* name, const char* t)
{
    return KivXmlTemplates().Find(FindTemplateNode(QString::fromLatin1(name), QString::fromLatin1(t)));
}

// The attributes are a map, so their order in the file does not matter, while children is one
// string, in which order does.
struct PrototypeForm {
    const char* name;
    const char* t;
    std::map<QString, QString> attributes;
    QString children;
};

} // namespace

class KivContentTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_store.LoadTemplates(m_text, "<ROOT/>"), S_OK); }

    // Kept as raw bytes beside the loaded store, because the layout test looks at line ends and
    // indents that reading changes.
    const QByteArray m_text = LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511));
    CKivXmlStore m_store;
    // Declared after the store it is built from, so it is also destroyed before it.
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
};

TEST_F(KivContentTemplateTest, PrototypesHoldTheirPropertiesInOrder)
{
    // The two pages differ in the values put in the gaps. The global one has a grey background and
    // lasts 24 hours, and the local one has zeros there and an Element child.
    const PrototypeForm prototypes[] = {
        {"Content",
         "CON_CON",
         {{"T", "CON_CON"},
          {"id", ""},
          {"version", "3.000"},
          {"packaged", "true"},
          {"datalinkTemplate", "false"},
          {"playerType", "VESTRAN"},
          {"playerVersion", "1.0"}},
         QStringLiteral("PlayerType FileID Name:String=[] DisplayWidth:Number=0 DisplayHeight:Number=0 "
                        "DisplayPolicy:List=0 BGMusicFilePath:File=[] Page EventItems FileItems")},
        {"Page",
         "CON_PG_GLOBAL",
         {{"T", "CON_PG_GLOBAL"}, {"index", "0"}, {"type", "Global"}},
         QString::fromLatin1(kPage).arg("Page for Global Elements", "181;181;181", "24:00:00.00", "1", "1", "")},
        {"Page",
         "CON_PG_LOCAL",
         {{"T", "CON_PG_LOCAL"}, {"index", "1"}, {"type", "Local"}},
         QString::fromLatin1(kPage).arg("", "0", "00:00:00.00", "0", "0", "Element ")},
        {"Element", "CON_ELE_IMAGE", {{"T", "CON_ELE_IMAGE"}, {"type", "Image"}, {"typeid", ""}}, Picture()},
        {"Element", "CON_ELE_VIDEO", {{"T", "CON_ELE_VIDEO"}, {"type", "Video"}, {"typeid", "-1"}}, Clip()},
        {"Element", "CON_ELE_TEXT", {{"T", "CON_ELE_TEXT"}, {"type", "Text"}, {"typeid", ""}}, Text()},
        {"Element",
         "CON_ELE_IS",
         {{"T", "CON_ELE_IS"}, {"type", "InputSource"}, {"typeid", "BA58875F-97B8-4F1C-A615-42A542E77A11"}},
         QString::fromLatin1(kInputSource)},
        {"FileItem", "CON_FITM", {{"T", "CON_FITM"}, {"FileID", ""}, {"FileHashValue", ""}, {"FileSize", ""}}, {}},
    };
    for (const PrototypeForm& prototype : prototypes) {
        SCOPED_TRACE(prototype.t);
        const CKivXmlNode* node = Prototype(prototype.name, prototype.t);
        // Stops at the first missing prototype, since the lines below read through the pointer.
        // The trace names the one concerned.
        ASSERT_NE(node, nullptr);
        const std::map<QString, QString> attributes(node->m_attributes.begin(), node->m_attributes.end());
        EXPECT_EQ(attributes, prototype.attributes);
        EXPECT_EQ(Describe(*node), prototype.children);
    }

    // The plain values, and the file item's empty CDATA text.
    const CKivXmlNode* content = Prototype("Content", "CON_CON");
    // Children 0 and 2 are the white space around PlayerType, so the first two elements are at 1
    // and 3.
    EXPECT_EQ(*GetNodeValue(content->m_children[1]), QStringLiteral("VESTRAN"));
    EXPECT_EQ(*GetNodeValue(content->m_children[3]), QStringLiteral("0"));
    const CKivXmlNode* fileItem = Prototype("FileItem", "CON_FITM");
    // The CDATA section is the only child, without white space beside it. Describe skips it
    // because it is no element, which is why the table expects an empty line for this prototype.
    ASSERT_EQ(fileItem->m_children.size(), 1u);
    EXPECT_EQ(fileItem->m_children[0]->m_nKind, CKivXmlNode::KindCData);
}

TEST_F(KivContentTemplateTest, HoldsTheIndentTextsAndTheLayoutOfTheOddLines)
{
    // The line breaks followed by no, one or two tabs must be templates themselves. A number above
    // 0 means that the text was found.
    for (int tabs = 0; tabs <= 2; ++tabs)
        EXPECT_GT(FindTemplateNode(QStringLiteral("#text"), QLatin1Char('\n') + QString(tabs, QLatin1Char('\t'))), 0)
            << tabs;
    // Line breaks are read as line feeds; some property lines are indented with spaces.
    const QByteArray& text = m_text;
    // Each pair holds one line feed, so equal counts mean that no line feed stands without a
    // carriage return.
    EXPECT_EQ(text.count("\r\n"), text.count('\n'));
    EXPECT_TRUE(text.contains("\r\n    <NT14_BGImageFilePath type=\"File\">\r\n      <KeyFrame"));
    EXPECT_TRUE(text.contains("\r\n      <NT14_FilePath type=\"File\">\r\n        <KeyFrame"));
    // The property before is indented with spaces and this KeyFrame with tabs, so the mix within a
    // few lines is part of what is held.
    EXPECT_TRUE(text.contains("</NT14_FilePath>\r\n      <MotionPathPoints type=\"String\">\r\n\t\t\t\t<KeyFrame"));
    EXPECT_TRUE(text.contains("\r\n      <NT14_TextImage type=\"File\">\r\n        <KeyFrame"));
    EXPECT_TRUE(text.contains("\r\n      <Analog_Digital type=\"List\">\r\n        <KeyFrame"));
    // The page closes on the same line as its EventItems, and two tabs follow before the line
    // ends.
    EXPECT_TRUE(text.contains("<EventItems>\r\n\t\t</EventItems></Page>\t\t\r\n"));
}
