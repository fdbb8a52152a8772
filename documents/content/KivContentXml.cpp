/*
 * Reads a content from its XML tree and writes it back through one set of field steps, with the
 * mode telling the direction. ExchangeData opens the Content node, ExchangeChildren looks up each
 * child's name, and ExchangeField finds its text and passes it to the overload for the object,
 * which descends into pages, elements and file items. Reading walks the loaded nodes; writing
 * clones template nodes, fills them and appends them to their parent. An element's position and
 * clip are gathered in m_elementRect and m_clipRect, which elements share, so one must be finished
 * before the next begins.
 */
#include "KivContentXml.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <QLocale>
#include <QRegularExpression>
#include "KivContent.h"
#include "KivImage.h"
#include "KivText.h"
#include "KivVideo.h"
#include "documents/richtext/KivRichFormat.h"
#include "documents/xml/KivXmlTemplates.h"

namespace {

// Ids that m_fieldIds gives for a tag and that key m_fieldKinds. They must stay distinct, since
// two tags with one id would share a kind and a switch case. The gaps at 24, 49 and 55 do no harm
// because ids are looked up, not used as array indexes.
enum FieldId {
    FieldName = 0,
    FieldFileId = 1,
    FieldBGMusicFilePath = 2,
    FieldDisplayWidth = 3,
    FieldDisplayHeight = 4,
    FieldPage = 5,
    FieldFileItems = 6,
    FieldFileItem = 7,
    FieldBGColor = 8,
    FieldBGImageFilePath = 9,
    FieldOrginalWidth = 10,
    FieldOriginalHeight = 11,
    FieldDuration = 12,
    FieldElement = 13,
    FieldFilePath = 14,
    FieldRotation = 15,
    FieldInterval = 16,
    FieldPlayerType = 17,
    FieldIsMutable = 18,
    FieldClipLeft = 19,
    FieldClipRight = 20,
    FieldClipTop = 21,
    FieldClipBottom = 22,
    FieldStart = 23,
    FieldRepeatPeriod = 25,
    FieldRepeatEnd = 26,
    FieldWidth = 27,
    FieldHeight = 28,
    FieldPositionX = 29,
    FieldPositionY = 30,
    FieldMovieMute = 31,
    FieldMovieVolume = 32,
    FieldClipStart = 33,
    FieldClipEnd = 34,
    FieldTextItalic = 35,
    FieldTextBold = 36,
    FieldTextUnderLine = 37,
    FieldFillColor = 38,
    FieldTextColor = 39,
    FieldTextHTML = 40,
    FieldTextRTF = 41,
    FieldChannel = 42,
    FieldInputSourceType = 43,
    FieldSound = 44,
    FieldAirCable = 45,
    FieldMinorChannel = 46,
    FieldOpacity = 47,
    FieldFillOpacity = 48,
    FieldTextImage = 50,
    FieldTextDirection = 51,
    FieldTextSpeed = 52,
    FieldTextFile = 53,
    FieldDurationPolicy = 54,
    FieldAnalogDigital = 56,
    FieldTextHAlign = 57,
    FieldNT14FilePath = 58,
    FieldNT14TextImage = 59,
    FieldNT14BGImageFilePath = 60,
    FieldTextFontSize = 61,
};

struct FieldEntry {
    const char* name;
    int id;
};
// Tag names are matched exactly, so their spelling is part of the file format: OrginalWidth beside
// OriginalHeight, or Minor_Channel with its underscore, must stay as they are or those fields are
// skipped in both directions. A tag without a case for its object ends in a default branch and
// keeps the text it has.
constexpr FieldEntry kFieldNames[] = {
    {"Name", FieldName},
    {"FileID", FieldFileId},
    {"BGMusicFilePath", FieldBGMusicFilePath},
    {"DisplayWidth", FieldDisplayWidth},
    {"DisplayHeight", FieldDisplayHeight},
    {"Page", FieldPage},
    {"FileItems", FieldFileItems},
    {"FileItem", FieldFileItem},
    {"BGColor", FieldBGColor},
    {"BGImageFilePath", FieldBGImageFilePath},
    {"OrginalWidth", FieldOrginalWidth},
    {"OriginalHeight", FieldOriginalHeight},
    {"Duration", FieldDuration},
    {"Element", FieldElement},
    {"FilePath", FieldFilePath},
    {"Rotation", FieldRotation},
    {"Interval", FieldInterval},
    {"PlayerType", FieldPlayerType},
    {"IsMutable", FieldIsMutable},
    {"ClipLeft", FieldClipLeft},
    {"ClipRight", FieldClipRight},
    {"ClipTop", FieldClipTop},
    {"ClipBottom", FieldClipBottom},
    {"Start", FieldStart},
    {"RepeatPeriod", FieldRepeatPeriod},
    {"RepeatEnd", FieldRepeatEnd},
    {"Width", FieldWidth},
    {"Height", FieldHeight},
    {"PositionX", FieldPositionX},
    {"PositionY", FieldPositionY},
    {"MovieMute", FieldMovieMute},
    {"MovieVolume", FieldMovieVolume},
    {"ClipStart", FieldClipStart},
    {"ClipEnd", FieldClipEnd},
    {"TextItalic", FieldTextItalic},
    {"TextBold", FieldTextBold},
    {"TextUnderLine", FieldTextUnderLine},
    {"FillColor", FieldFillColor},
    {"TextColor", FieldTextColor},
    {"TextHTML", FieldTextHTML},
    {"TextRTF", FieldTextRTF},
    {"Channel", FieldChannel},
    {"InputSourceType", FieldInputSourceType},
    {"Sound", FieldSound},
    {"AirCable", FieldAirCable},
    {"Minor_Channel", FieldMinorChannel},
    {"Opacity", FieldOpacity},
    {"FillOpacity", FieldFillOpacity},
    {"TextImage", FieldTextImage},
    {"TextDirection", FieldTextDirection},
    {"TextSpeed", FieldTextSpeed},
    {"TextFile", FieldTextFile},
    {"DurationPolicy", FieldDurationPolicy},
    {"Analog_Digital", FieldAnalogDigital},
    {"TextHAlign", FieldTextHAlign},
    {"NT14_FilePath", FieldNT14FilePath},
    {"NT14_TextImage", FieldNT14TextImage},
    {"NT14_BGImageFilePath", FieldNT14BGImageFilePath},
    {"TextFontSize", FieldTextFontSize},
};

// Tags whose text lies directly in the node, as in a FileItem holding its path. Tags in neither
// list have theirs in a KeyFrame child.
constexpr int kPlainFields[] = {FieldFileId, FieldFileItem, FieldPlayerType};
// Tags without text of their own. Their step.value stays null, so their cases must work from
// step.child.
constexpr int kContainerFields[] = {FieldPage, FieldFileItems, FieldElement};

constexpr int kKnownInputSources[] = {1, 2, 3, 4, 7, 11, 14, 17, 18};
// Replaces a code that is not in the list when reading. It is in the list itself, so a source that
// got it on reading is written out again as 18.
constexpr int kUnknownInputSource = 18;

bool IsKnownInputSource(int code)
{
    return std::find(std::begin(kKnownInputSources), std::end(kKnownInputSources), code)
           != std::end(kKnownInputSources);
}

// Line break and tabs to put before a child or a closing tag; Indent(2) gives a line break and two
// tabs.
QString Indent(int tabs)
{
    return QLatin1Char('\n') + QString(tabs, QLatin1Char('\t'));
}

bool IsElement(const CKivXmlNode& node)
{
    return node.m_nKind == CKivXmlNode::KindElement;
}

// The value exchanges of this format beside those of KivValueExchange.h.
void ExchangeBool(int& field, QString& value, int mode)
{
    if (mode == CKivContentXml::ModeRead)
        field = ParseBool(value) ? 1 : 0;
    else
        value = field ? QStringLiteral("True") : QStringLiteral("False");
}

// Colours are written as red, green and blue joined by semicolons, so 255, 128 and 0 become
// "255;128;0".
void ExchangeRgb(KivRgb& field, QString& value, int mode)
{
    if (mode == CKivContentXml::ModeRead)
        field = ParseRgb(value);
    else
        value = QStringLiteral("%1;%2;%3").arg(field.red).arg(field.green).arg(field.blue);
}

// The leading decimal number, as a float that stays finite; 0 when there is none.
float ParseRotation(const QString& text)
{
    // Anchored at the start, so trailing text is dropped: "90.5deg" gives 90.5, while "x90" has no
    // match and gives 0. Being static, the expression is built once.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0f;
    // The C locale keeps the dot as decimal separator whatever the user's settings. The clamp has
    // to come before the narrowing, because a double beyond the float range has no defined
    // conversion: 1e300 becomes FLT_MAX.
    const double value = QLocale::c().toDouble(match.captured(0).trimmed());
    return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

// Writing uses six decimals, so 90 goes out as "90.000000" and finer parts are rounded away.
void ExchangeRotation(float& field, QString& value, int mode)
{
    if (mode == CKivContentXml::ModeRead)
        field = ParseRotation(value);
    else
        value = QString::asprintf("%f", double(field));
}

// The range a number read from a file is held to before use.
struct Range {
    // Both ends are inclusive, and 64 bits wide so that one type serves the int fields and the
    // time fields.
    std::int64_t low;
    std::int64_t high;
};
constexpr Range kDisplaySide{0, 8192};
constexpr Range kZoneSide{0, 8192};
// Unlike a size, a position may be negative, so a zone can begin left of or above the origin.
constexpr Range kZonePosition{-8192, 8192};
constexpr Range kPictureCoordinate{0, 65535};
constexpr Range kSeconds{0, 1000000000};
constexpr Range kPercent{0, 100};
constexpr Range kTextSpeed{0, 1000};
constexpr Range kChoice{0, 255};
constexpr Range kChannel{0, 65535};
constexpr Range kFontSize{0, kKivMaxMarkupSize};

// Parses first and clamps afterwards, and only when reading: with kZoneSide a width of 9000
// becomes 8192 and -5 becomes 0. Writing puts the field out as it is. The range must fit an int,
// or the cast back would change the value.
void ExchangeIntIn(int& field, QString& value, int mode, Range range)
{
    ExchangeInt(field, value, mode);
    if (mode == CKivContentXml::ModeRead)
        field = static_cast<int>(std::clamp<std::int64_t>(field, range.low, range.high));
}

void ExchangeTimeIn(std::int64_t& field, QString& value, int mode)
{
    ExchangeTime(field, value, mode);
    if (mode == CKivContentXml::ModeRead)
        field = std::clamp(field, kSeconds.low, kSeconds.high);
}

// left + size within the 32-bit range.
int FarEdge(int left, int size)
{
    // The sum is made in 64 bits because two ints could overflow before the clamp sees them. A
    // left of -100 and a size of 300 give 200.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(left) + size, INT_MIN, INT_MAX));
}

} // namespace

// The names in these three helpers must match those looked up when a FileItem is read, or a
// written file would lose its ids, hashes and sizes on the next read.
std::pair<QString, QString> MakeFileIdAttribute(const QString& value)
{
    return {QStringLiteral("FileID"), value};
}

std::pair<QString, QString> MakeFileHashAttribute(const QString& value)
{
    return {QStringLiteral("FileHashValue"), value};
}

std::pair<QString, QString> MakeFileSizeAttribute(const QString& value)
{
    return {QStringLiteral("FileSize"), value};
}

CKivContentXml::CKivContentXml(KivGuidSource createGuid)
    : m_createGuid(std::move(createGuid))
{
    // Each field starts as keyed, and the two lists then overwrite the kind of their members. They
    // have to come second, since the assignment needs to win over the entry made here.
    for (const FieldEntry& field : kFieldNames) {
        m_fieldIds.emplace(QString::fromLatin1(field.name), field.id);
        m_fieldKinds.emplace(field.id, KindKeyed);
    }
    for (int id : kPlainFields)
        m_fieldKinds[id] = KindPlain;
    for (int id : kContainerFields)
        m_fieldKinds[id] = KindContainer;
}

CKivContentXml::~CKivContentXml()
{
    m_fieldIds.clear();
    m_fieldKinds.clear();
}

// Takes the first KeyFrame child that has a value and passes over those without one. The pointer
// leads into the tree, so a write step that assigns through it changes the node itself. Null makes
// ExchangeField skip the field.
QString* CKivContentXml::GetKeyFrameValue(CKivXmlNode& property)
{
    for (CKivXmlNode* child : property.m_children)
        if (IsElement(*child) && child->m_strName == QLatin1String("KeyFrame"))
            if (QString* value = GetNodeValue(child))
                return value;
    return nullptr;
}

// ---- Nodes ----

CKivXmlNode* CKivContentXml::MakeFromPrototype(const char* name, const char* t, int& nodeId)
{
    // A stale id would name a node of an earlier tree.
    nodeId = -1;
    // Only the clone is filled, so the template can serve again for the next page or element. On
    // failure nodeId stays -1.
    CKivXmlNode* node = GetNode(CloneNode(FindTemplateNode(QString::fromLatin1(name), QString::fromLatin1(t))));
    if (!node)
        return nullptr;
    // This attribute belongs to the template; left in the copy, it would go out with the content.
    node->RemoveAttribute(QStringLiteral("T"));
    nodeId = node->m_nId;
    return node;
}

// Gives both directions a node to work on. In write mode the passed node is ignored and a fresh
// clone is returned, not yet attached to a parent, so it has to be appended by its id. In read
// mode the given node is used and its id recorded. On null the callers stop before touching a
// field.
CKivXmlNode* CKivContentXml::OpenNode(CKivXmlNode* node, int mode, const char* name, const char* t, int& nodeId)
{
    if (mode == ModeWrite)
        return MakeFromPrototype(name, t, nodeId);
    if (mode != ModeRead || !node)
        return nullptr;
    nodeId = node->m_nId;
    return node;
}

void CKivContentXml::AppendIndented(CKivXmlNode& parent, int tabs, int childId)
{
    // Checked before the line break is added: a child whose clone failed carries id -1, and adding
    // the text first would leave an empty line in the parent. The text goes ahead of the child
    // because it is the child's indent.
    if (!GetNode(childId))
        return;
    AppendTemplateText(Indent(tabs), parent.m_nId);
    AppendChild(parent.m_nId, childId);
}

// Runs the field step for each known child in tree order, so of two equal tags with simple values
// the later one wins. Unknown tags are skipped without an error and, when writing, stay as the
// template has them.
void CKivContentXml::ExchangeChildren(KivContentObject target, CKivXmlNode& node, int mode)
{
    // Children that a field step appends are not visited.
    const std::vector<CKivXmlNode*> children = node.m_children;
    // Page and element steps append to this same node while the loop runs. Walking the copied list
    // keeps the iteration valid and stops a newly written page from setting off another round of
    // pages.
    for (std::size_t i = 0; i < children.size(); ++i) {
        CKivXmlNode& child = *children[i];
        if (!IsElement(child))
            continue;
        const auto field = m_fieldIds.find(child.m_strName);
        if (field == m_fieldIds.end())
            continue;
        ExchangeField(target, child, &node, field->second, mode);
        // The placeholders of the prototypes are not written.
        if (mode == ModeWrite && (field->second == FieldPage || field->second == FieldElement)) {
            // The placeholder has done its work by setting off the step, so it stays in the tree
            // but is hidden. The text before it is its indent and is hidden too, or an empty line
            // would remain. FileItems is not hidden, because its items are written into that very
            // node.
            child.m_nKind = CKivXmlNode::KindNotWritten;
            if (i > 0 && children[i - 1]->m_nKind == CKivXmlNode::KindText)
                children[i - 1]->m_nKind = CKivXmlNode::KindNotWritten;
        }
    }
}

void CKivContentXml::ExchangeData(CKivContent* content, int mode)
{
    if (!content || (mode != ModeRead && mode != ModeWrite))
        return;
    // OpenNode records the node id before the children are walked; the page step needs it to find
    // the content node when it appends the pages.
    CKivXmlNode* node = OpenNode(mode == ModeRead ? TakeElement(QStringLiteral("Content")) : nullptr, mode,
                                 "Content", "CON_CON", content->m_nNodeId);
    if (!node)
        return;
    if (mode == ModeRead) {
        if (const QString* id = node->FindAttribute(QStringLiteral("id")))
            content->m_strContentId = *id;
    } else {
        // A write asks the guid source for an id and neither uses nor changes m_strContentId.
        QString id;
        m_createGuid(id);
        node->SetAttribute(QStringLiteral("id"), id);
    }
    ExchangeChildren(content, *node, mode);
    // Has to follow the children, since this line break puts the closing tag on a line of its own.
    if (mode == ModeWrite)
        AppendTemplateText(Indent(0), node->m_nId);
}

void CKivContentXml::ExchangePage(CKivPage* page, int mode, bool isGlobal, CKivXmlNode* node)
{
    if (!page)
        return;
    // The global flag only chooses the template when writing. When reading, ReadPageField has
    // already picked the page by its type.
    node = OpenNode(node, mode, "Page", isGlobal ? "CON_PG_GLOBAL" : "CON_PG_LOCAL", page->m_nNodeId);
    if (!node)
        return;
    ExchangeChildren(page, *node, mode);
    if (mode == ModeWrite)
        AppendTemplateText(Indent(1), node->m_nId);
}

void CKivContentXml::ExchangeElement(std::unique_ptr<CKivElement>& element, int mode, CKivXmlNode* node)
{
    if (!element)
        return;
    if (mode == ModeRead && node)
        ReadElement(element, *node);
    else if (mode == ModeWrite)
        WriteElement(*element);
}

void CKivContentXml::ReadElement(std::unique_ptr<CKivElement>& element, CKivXmlNode& node)
{
    // Position, size and clip arrive as separate fields in whatever order the file has, so they
    // are collected in shared members and applied together after the walk. Without this reset, a
    // field missing from this element would take the value of the element before it.
    m_elementType.clear();
    m_clipRect = {};
    m_elementRect = {};
    // The call may replace the object behind the reference, so a pointer taken from it earlier
    // would dangle. On an unknown type word the given element stays as it was and its fields are
    // not read.
    if (!CreateElementByType(node, element))
        return;
    element->m_nNodeId = node.m_nId;
    if (const QString* typeId = node.FindAttribute(QStringLiteral("typeid")))
        element->SetTypeId(*typeId);
    ExchangeChildren(element.get(), node, ModeRead);
    const ElementRect& r = m_elementRect;
    // The file stores sizes while SetRect takes edges: left 100 with width 300 gives right 400.
    element->SetRect(r.left, r.top, FarEdge(r.left, r.width), FarEdge(r.top, r.height));
    // Clip fields are parsed for other kinds too, but here they are applied to images alone.
    if (auto* picture = dynamic_cast<CKivXImage*>(element.get()))
        picture->SetClipRect(m_clipRect, false);
}

// Returns the id of the filled node for the page to append, or -1 when the type word has no
// template or the clone failed.
int CKivContentXml::WriteElement(CKivElement& element)
{
    const QString word = element.GetTypeWord();
    const char* t = word == QLatin1String("Video")         ? "CON_ELE_VIDEO"
                    : word == QLatin1String("Image")       ? "CON_ELE_IMAGE"
                    : word == QLatin1String("Text")        ? "CON_ELE_TEXT"
                    : word == QLatin1String("InputSource") ? "CON_ELE_IS"
                                                           : nullptr;
    CKivXmlNode* node = t ? MakeFromPrototype("Element", t, element.m_nNodeId) : nullptr;
    if (!node)
        return -1;
    node->SetAttribute(QStringLiteral("type"), word);
    node->SetAttribute(QStringLiteral("typeid"), element.GetTypeId());
    m_elementType = word;
    // Loaded before the walk, because the field steps take position, size and clip from the shared
    // members and not from the element. An element that is no image gets an empty clip, so a clip
    // tag in its template would be written with zeros.
    const RECT& rect = element.GetRect();
    m_elementRect = {rect.left, rect.top, rect.right, rect.bottom, rect.Width(), rect.Height()};
    const auto* picture = dynamic_cast<const CKivXImage*>(&element);
    m_clipRect = picture ? picture->GetClipRect() : RECT{};
    ExchangeChildren(&element, *node, ModeWrite);
    AppendTemplateText(Indent(2), node->m_nId);
    return node->m_nId;
}

// A node without a type attribute is accepted and leaves the caller's element in place, while an
// unknown word is refused. The new object is built in a local and moved over at the end, so a
// refusal does not cost the caller its element.
bool CKivContentXml::CreateElementByType(const CKivXmlNode& node, std::unique_ptr<CKivElement>& element)
{
    const QString* word = node.FindAttribute(QStringLiteral("type"));
    if (!word)
        return true;
    std::unique_ptr<CKivElement> made;
    // Starts as the image kind, which is why the Image branch does not set it.
    int kind = KIV_ELEMENT_IMAGE;
    if (*word == QLatin1String("Image")) {
        made = std::make_unique<CKivXImage>();
    } else if (*word == QLatin1String("Video")) {
        made = std::make_unique<CKivXVideo>();
        kind = KIV_ELEMENT_VIDEO;
    } else if (*word == QLatin1String("Text")) {
        made = std::make_unique<CKivText>();
        kind = KIV_ELEMENT_TEXT;
    } else if (*word == QLatin1String("InputSource")) {
        made = std::make_unique<CKivInSrc>();
        kind = KIV_ELEMENT_INPUTSOURCE;
    } else {
        return false;
    }
    made->SetType(kind);
    m_elementType = *word;
    element = std::move(made);
    return true;
}

void CKivContentXml::ExchangeFileItem(CKivFileItem* item, int mode, CKivXmlNode* node)
{
    if (!item)
        return;
    // A FileItem is itself the field: its path is the node's text and the rest are attributes, so
    // the step gets this node and not its children. If the node has no value, ExchangeField
    // returns early and the attributes are not exchanged either.
    node = OpenNode(node, mode, "FileItem", "CON_FITM", item->m_nNodeId);
    if (node)
        ExchangeField(item, *node, nullptr, FieldFileItem, mode);
}

// ---- Containers ----

void CKivContentXml::ReadPageField(CKivContent& content, CKivXmlNode& pageNode)
{
    // The type attribute decides which of the content's own pages is filled in place. A page node
    // without it, or with another word, is ignored.
    const QString* type = pageNode.FindAttribute(QStringLiteral("type"));
    if (!type)
        return;
    if (*type == QLatin1String("Global"))
        ExchangePage(&content.GetGlobalPage(), ModeRead, true, &pageNode);
    else if (*type == QLatin1String("Local"))
        ExchangePage(&content.GetLocalPage(), ModeRead, false, &pageNode);
}

void CKivContentXml::ReadFileItems(CKivContent& content, CKivXmlNode& fileItems)
{
    for (CKivXmlNode* child : fileItems.m_children) {
        if (!IsElement(*child) || child->m_strName != QLatin1String("FileItem"))
            continue;
        // The item is added even when its node had no value; it then keeps its defaults. Ownership
        // passes to the content.
        auto item = std::make_unique<CKivFileItem>();
        ExchangeFileItem(item.get(), ModeRead, child);
        content.AddFileItem(std::move(item));
    }
}

void CKivContentXml::WriteFileItems(CKivContent& content, CKivXmlNode& fileItems)
{
    for (const std::unique_ptr<CKivFileItem>& item : content.GetFileItems()) {
        // Exchanging comes first because it gives the item the node id used for appending. Items
        // stand at two tabs inside the FileItems node, and the final line break sets its closing
        // tag at one.
        ExchangeFileItem(item.get(), ModeWrite);
        AppendIndented(fileItems, 2, item->m_nNodeId);
    }
    AppendTemplateText(Indent(1), fileItems.m_nId);
}

void CKivContentXml::ReadElementField(CKivPage& page, CKivXmlNode& node)
{
    // Starts from a plain element, which ReadElement replaces only for a known type word. The
    // result is then judged by its own word: images, videos and texts are counted and kept, input
    // sources are kept without a count, and others are destroyed on return.
    std::unique_ptr<CKivElement> element = std::make_unique<CKivElement>();
    ReadElement(element, node);
    const QString word = element->GetTypeWord();
    if (word == QLatin1String("Image"))
        ++page.m_nImageCount;
    else if (word == QLatin1String("Video"))
        ++page.m_nVideoCount;
    else if (word == QLatin1String("Text"))
        ++page.m_nTextCount;
    else if (word != QLatin1String("InputSource"))
        return;
    page.AddReadElement(std::move(element));
}

void CKivContentXml::WriteElements(CKivPage& page, CKivXmlNode& pageNode)
{
    // File order follows list order, and null entries are skipped. Each element is filled and
    // appended before the next, as the shared rectangles hold one at a time.
    for (CKivElement* element : page.GetElements())
        if (element)
            AppendIndented(pageNode, 2, WriteElement(*element));
}

// ---- Fields ----

void CKivContentXml::ExchangeField(KivContentObject target, CKivXmlNode& child, CKivXmlNode* /*owner*/, int fieldId,
                                   int mode)
{
    // The text is fetched by the field's kind before the object is looked at. A missing value
    // skips the field, so reading leaves the object's current setting and writing leaves the
    // template's node unchanged.
    const auto kind = m_fieldKinds.find(fieldId);
    if (kind == m_fieldKinds.end() || (mode != ModeRead && mode != ModeWrite))
        return;
    QString* value = nullptr;
    if (kind->second != KindContainer) {
        value = kind->second == KindPlain ? GetNodeValue(&child) : GetKeyFrameValue(child);
        if (!value)
            return;
    }
    const FieldStep step{child, fieldId, mode, value};
    // Calls the overload for the pointer type held in target, so a new kind of object needs its
    // own ExchangeFieldOf. Cases of fields that are not containers may use the value without a
    // null check, because the return above has caught that.
    std::visit(
        [&](auto* object) {
            if (object)
                ExchangeFieldOf(*object, step);
        },
        target);
}

void CKivContentXml::ExchangeFieldOf(CKivContent& content, const FieldStep& step)
{
    const int mode = step.mode;
    switch (step.id) {
    case FieldName:
        // The first function stores the text when reading, the second supplies it when writing.
        ExchangeThrough(
            *step.value, mode, [&](const QString& name) { content.SetName(name); }, [&] { return content.GetName(); });
        break;
    case FieldFileId:
        // As with the content id, writing takes an id from the guid source and leaves m_strFileId
        // alone.
        if (mode == ModeRead)
            content.m_strFileId = *step.value;
        else
            m_createGuid(*step.value);
        break;
    case FieldBGMusicFilePath:
        ExchangeThrough(
            *step.value, mode, [&](const QString& path) { content.SetBGMusicFilePath(path); },
            [&] { return content.GetBGMusicFilePath(); });
        break;
    case FieldDisplayWidth: ExchangeIntIn(content.m_nDisplayWidth, *step.value, mode, kDisplaySide); break;
    case FieldDisplayHeight: ExchangeIntIn(content.m_nDisplayHeight, *step.value, mode, kDisplaySide); break;
    case FieldPlayerType:
        ExchangeThrough(
            *step.value, mode, [&](const QString& type) { content.SetPlayerType(type); },
            [&] { return content.GetPlayerType(); });
        break;
    case FieldPage:
        if (mode == ModeRead) {
            ReadPageField(content, step.child);
            break;
        }
        // One Page placeholder in the template brings out both pages, the global one first. Each
        // is exchanged before it is appended, because that gives it its node id.
        for (CKivPage* page : {&content.GetGlobalPage(), &content.GetLocalPage()}) {
            ExchangePage(page, ModeWrite, page == &content.GetGlobalPage());
            if (CKivXmlNode* contentNode = GetNode(content.m_nNodeId))
                AppendIndented(*contentNode, 1, page->m_nNodeId);
        }
        break;
    case FieldFileItems:
        if (mode == ModeRead)
            ReadFileItems(content, step.child);
        else
            WriteFileItems(content, step.child);
        break;
    default: break;
    }
}

void CKivContentXml::ExchangeFieldOf(CKivPage& page, const FieldStep& step)
{
    const int mode = step.mode;
    switch (step.id) {
    case FieldName: ExchangeText(page.m_strName, *step.value, mode); break;
    case FieldBGColor: ExchangeRgb(page.m_bgColor, *step.value, mode); break;
    case FieldBGImageFilePath:
        ExchangeThrough(
            *step.value, mode, [&](const QString& path) { page.SetBackgroundImage(path, false); },
            [&] { return page.GetBackgroundImage(); });
        break;
    case FieldNT14BGImageFilePath: ExchangeWritten(page.GetRotatedBackgroundImage(), *step.value, mode); break;
    case FieldOrginalWidth: ExchangeIntIn(page.m_nOrginalWidth, *step.value, mode, kPictureCoordinate); break;
    case FieldOriginalHeight: ExchangeIntIn(page.m_nOriginalHeight, *step.value, mode, kPictureCoordinate); break;
    case FieldDuration: ExchangeTimeIn(page.m_nDuration, *step.value, mode); break;
    case FieldElement:
        // Reading handles one Element node per call, while writing answers the template's
        // placeholder with the page's whole element list.
        if (mode == ModeRead)
            ReadElementField(page, step.child);
        else if (CKivXmlNode* pageNode = GetNode(page.m_nNodeId))
            WriteElements(page, *pageNode);
        break;
    default: break;
    }
}

void CKivContentXml::ExchangeFieldOf(CKivElement& element, const FieldStep& step)
{
    // Every field of an element has a value; a container here is out of place.
    if (!step.value)
        return;
    const int mode = step.mode;
    const bool read = mode == ModeRead;
    QString& value = *step.value;
    switch (step.id) {
    case FieldName:
        ExchangeThrough(
            value, mode, [&](const QString& name) { element.SetDisplayName(name); },
            [&] { return element.GetDisplayName(); });
        break;
    case FieldDuration: {
        // The clamp works on a local copy, so SetDuration gets a value from 0 to 1000000000.
        std::int64_t duration = element.GetDuration();
        ExchangeTimeIn(duration, value, mode);
        if (read)
            element.SetDuration(duration);
        break;
    }
    case FieldFilePath:
        ExchangeThrough(
            value, mode, [&](const QString& path) { element.SetFile(path, 0, true); },
            [&] { return element.GetFilePath(); });
        break;
    case FieldIsMutable:
        // Reading sets the flag whatever the text says; writing puts out the flag's own state.
        if (read)
            element.m_bIsMutable = 1;
        else
            ExchangeBool(element.m_bIsMutable, value, mode);
        break;
    case FieldClipLeft: ExchangeIntIn(m_clipRect.left, value, mode, kPictureCoordinate); break;
    case FieldClipRight: ExchangeIntIn(m_clipRect.right, value, mode, kPictureCoordinate); break;
    case FieldClipTop: ExchangeIntIn(m_clipRect.top, value, mode, kPictureCoordinate); break;
    case FieldClipBottom: ExchangeIntIn(m_clipRect.bottom, value, mode, kPictureCoordinate); break;
    case FieldStart: ExchangeTimeIn(element.m_nStart, value, mode); break;
    case FieldRepeatPeriod: ExchangeTimeIn(element.m_nRepeatPeriod, value, mode); break;
    // Kept as a size and not added to the left edge at once, since the position may come later in
    // the file.
    case FieldWidth: ExchangeIntIn(m_elementRect.width, value, mode, kZoneSide); break;
    case FieldHeight: ExchangeIntIn(m_elementRect.height, value, mode, kZoneSide); break;
    case FieldPositionX: ExchangeIntIn(m_elementRect.left, value, mode, kZonePosition); break;
    case FieldPositionY: ExchangeIntIn(m_elementRect.top, value, mode, kZonePosition); break;
    // The number is passed as a temporary text, so a read cannot change m_nDurationPolicy here.
    case FieldDurationPolicy: ExchangeWritten(QString::number(element.m_nDurationPolicy), value, mode); break;
    case FieldNT14FilePath: ExchangeWritten(element.GetFileTitle(), value, mode); break;
    // Tags whose target depends on the kind of element, such as Rotation, are left to its class.
    default: ExchangeKindField(element, step); break;
    }
}

void CKivContentXml::ExchangeKindField(CKivElement& element, const FieldStep& step)
{
    const int mode = step.mode;
    QString& value = *step.value;
    // The element's class decides where a tag goes: OrginalWidth sets m_nOrginalWidth of an image
    // but m_nFrameWidth of a video. A tag that does not fit the class is ignored.
    if (auto* picture = dynamic_cast<CKivXImage*>(&element)) {
        switch (step.id) {
        case FieldOrginalWidth: ExchangeIntIn(picture->m_nOrginalWidth, value, mode, kPictureCoordinate); break;
        case FieldOriginalHeight: ExchangeIntIn(picture->m_nOriginalHeight, value, mode, kPictureCoordinate); break;
        case FieldInterval: ExchangeTimeIn(picture->m_nInterval, value, mode); break;
        case FieldRotation: {
            float rotation = picture->GetRotation();
            ExchangeRotation(rotation, value, mode);
            if (mode == ModeRead)
                picture->SetRotation(rotation, false);
            break;
        }
        default: break;
        }
    } else if (auto* clip = dynamic_cast<CKivXVideo*>(&element)) {
        if (step.id == FieldOrginalWidth)
            ExchangeIntIn(clip->m_nFrameWidth, value, mode, kPictureCoordinate);
        else if (step.id == FieldOriginalHeight)
            ExchangeIntIn(clip->m_nFrameHeight, value, mode, kPictureCoordinate);
    } else if (auto* text = dynamic_cast<CKivText*>(&element)) {
        ExchangeTextField(*text, step);
    } else if (auto* source = dynamic_cast<CKivInSrc*>(&element)) {
        switch (step.id) {
        case FieldChannel: ExchangeIntIn(source->m_nChannel, value, mode, kChannel); break;
        case FieldMinorChannel: ExchangeIntIn(source->m_nMinorChannel, value, mode, kChannel); break;
        case FieldAirCable: ExchangeIntIn(source->m_nAirCable, value, mode, kChoice); break;
        case FieldAnalogDigital: ExchangeIntIn(source->m_nAnalogDigital, value, mode, kChoice); break;
        case FieldSound: ExchangeBool(source->m_bSound, value, mode); break;
        case FieldInputSourceType:
            // A code outside the list is read as 18, so 5 becomes 18 while 7 stays 7, and the type
            // is set before the preview is updated. When writing, an unlisted type leaves the text
            // of the template in place.
            if (mode == ModeRead) {
                const int code = ParseLeadingInt(value);
                source->m_nSourceType = IsKnownInputSource(code) ? code : kUnknownInputSource;
                source->UpdatePreview(true);
            } else if (IsKnownInputSource(source->m_nSourceType)) {
                value = QString::number(source->m_nSourceType);
            }
            break;
        default: break;
        }
    }
}

void CKivContentXml::ExchangeTextField(CKivText& text, const FieldStep& step)
{
    const int mode = step.mode;
    const bool read = mode == ModeRead;
    QString& value = *step.value;
    switch (step.id) {
    case FieldRotation: ExchangeRotation(text.m_fRotation, value, mode); break;
    case FieldTextItalic: ExchangeBool(text.m_bItalic, value, mode); break;
    case FieldTextBold: ExchangeBool(text.m_bBold, value, mode); break;
    case FieldTextUnderLine: ExchangeBool(text.m_bUnderLine, value, mode); break;
    case FieldFillColor: ExchangeRgb(text.m_fillColor, value, mode); break;
    case FieldTextColor: ExchangeRgb(text.m_textColor, value, mode); break;
    case FieldFillOpacity: ExchangeIntIn(text.m_nFillOpacity, value, mode, kPercent); break;
    case FieldTextSpeed: ExchangeIntIn(text.m_nTextSpeed, value, mode, kTextSpeed); break;
    case FieldTextFontSize: ExchangeIntIn(text.m_nFontSize, value, mode, kFontSize); break;
    case FieldTextHTML:
        ExchangeThrough(
            value, mode, [&](const QString& markup) { text.SetMarkup(markup); }, [&] { return text.GetMarkup(); });
        break;
    case FieldTextRTF:
        ExchangeThrough(
            value, mode, [&](const QString& rtf) { text.SetRtf(rtf); }, [&] { return text.GetRtf(); });
        break;
    case FieldTextFile:
        ExchangeThrough(
            value, mode, [&](const QString& path) { text.SetFile(path, 0, false); },
            [&] { return text.GetFilePath(); });
        break;
    case FieldTextImage: ExchangeWritten(text.GetTextImage(), value, mode); break;
    case FieldNT14TextImage: ExchangeWritten(text.GetRotatedTextImage(), value, mode); break;
    case FieldTextDirection:
        // A direction outside 1 to 4 is not clamped to the nearest choice but becomes 0, so 5
        // reads as 0 and not as 4.
        ExchangeInt(text.m_nTextDirection, value, mode);
        if (read && (text.m_nTextDirection < 1 || text.m_nTextDirection > 4))
            text.m_nTextDirection = 0;
        break;
    case FieldTextHAlign:
        // Unlike the direction, an alignment outside 0 to 2 is ignored when read: 3 leaves the
        // current one as it is.
        if (!read)
            value = QString::number(text.m_nHAlign);
        else if (const int align = ParseLeadingInt(value); align >= 0 && align <= 2)
            text.m_nHAlign = align;
        break;
    default: break;
    }
}

void CKivContentXml::ExchangeFieldOf(CKivFileItem& item, const FieldStep& step)
{
    if (step.id != FieldFileItem)
        return;
    CKivXmlNode& node = step.child;
    if (step.mode == ModeRead) {
        // A missing attribute leaves the item's member as it was; the path comes from the node's
        // text.
        if (const QString* id = node.FindAttribute(QStringLiteral("FileID")))
            item.m_strFileID = *id;
        if (const QString* hash = node.FindAttribute(QStringLiteral("FileHashValue")))
            item.m_strFileHashValue = *hash;
        if (const QString* size = node.FindAttribute(QStringLiteral("FileSize")))
            item.m_nFileSize = ParseInt64(*size);
        item.SetFilePath(*step.value);
        return;
    }
    // Clearing first drops what the template carried, so the three attributes inserted here are
    // the whole set.
    node.m_attributes.clear();
    node.m_attributes.insert(MakeFileIdAttribute(item.m_strFileID));
    node.m_attributes.insert(MakeFileHashAttribute(item.m_strFileHashValue));
    node.m_attributes.insert(MakeFileSizeAttribute(QString::number(item.m_nFileSize)));
    *step.value = item.GetFilePath();
}
