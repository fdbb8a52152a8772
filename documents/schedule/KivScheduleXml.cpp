/*
 * Moves a schedule between its objects and XML, with one set of steps for both directions.
 * ExchangeData starts at the program; ExchangeElement takes an element from the tree or writes one
 * from its template, and its children go through ExchangeField to the ExchangeFieldOf of the
 * object's type, which comes back to ExchangeElement for nested objects. One table of names serves
 * all elements, so the object's type, and at times the parent's name, decides what a field means.
 * Write depth, cached templates and the program being read are shared state, so one exchange must
 * end before the next begins.
 */
#include "KivScheduleXml.h"

#include <algorithm>
#include <array>
#include "KivScheduleProgram.h"
#include "documents/xml/KivValueExchange.h"
#include "documents/xml/KivValueText.h"
#include "documents/xml/KivXmlTemplates.h"

namespace {

// An id stands for a name, not for a place: FieldDuration serves a time block, a content and an
// input-source block alike. The numbers 34 to 39 are free.
enum FieldId {
    FieldProgramId = 0,
    FieldProgramName = 1,
    FieldVersion = 2,
    FieldBackgroundMusic = 3,
    FieldScreen = 4,
    FieldScreenIndex = 5,
    FieldFrame = 6,
    FieldFrameIndex = 7,
    FieldFrameName = 8,
    FieldDefaultContent = 9,
    FieldFrameSchedule = 10,
    FieldX = 11,
    FieldY = 12,
    FieldWidth = 13,
    FieldHeight = 14,
    FieldStartDate = 15,
    FieldStopDate = 16,
    FieldStartTime = 17,
    FieldDuration = 18,
    FieldPriority = 19,
    FieldPlaylist = 20,
    FieldContent = 21,
    FieldShuffle = 22,
    FieldContentId = 23,
    FieldFile = 24,
    FieldFileId = 25,
    FieldFileName = 26,
    FieldSize = 27,
    FieldHash = 28,
    FieldRepeat = 29,
    FieldPath = 30,
    FieldHardwareControl = 31,
    FieldControlItem = 32,
    FieldInputSource = 33,
    FieldWeekday = 40,
    FieldVolume = 41,
    FieldPowerOn = 42,
    FieldPowerOff = 43,
    FieldTime = 44,
};
// Has to stay the highest id. The constructor gives kinds up to here, and ExchangeField silently
// skips an id that has no kind.
constexpr int LastFieldId = FieldTime;

struct FieldName {
    const char* name;
    int id;
};
// Names are matched with their letter case, so "X" and "Width" are found but "x" and "width" are
// not. A child whose name is missing here is passed over in a read and copied unfilled from the
// template in a write.
constexpr FieldName kFieldNames[] = {
    {"program_id", FieldProgramId},
    {"program_name", FieldProgramName},
    {"version", FieldVersion},
    {"background_music", FieldBackgroundMusic},
    {"screen", FieldScreen},
    {"screen_index", FieldScreenIndex},
    {"frame", FieldFrame},
    {"frame_index", FieldFrameIndex},
    {"frame_name", FieldFrameName},
    {"default_content", FieldDefaultContent},
    {"frame_schedule", FieldFrameSchedule},
    {"X", FieldX},
    {"Y", FieldY},
    {"Width", FieldWidth},
    {"Height", FieldHeight},
    {"start_date", FieldStartDate},
    {"stop_date", FieldStopDate},
    {"start_time", FieldStartTime},
    {"duration", FieldDuration},
    {"priority", FieldPriority},
    {"playlist", FieldPlaylist},
    {"content", FieldContent},
    {"shuffle", FieldShuffle},
    {"content_id", FieldContentId},
    {"file", FieldFile},
    {"id", FieldFileId},
    {"name", FieldFileName},
    {"size", FieldSize},
    {"hash", FieldHash},
    {"repeat", FieldRepeat},
    {"path", FieldPath},
    {"hardware_control", FieldHardwareControl},
    {"control_item", FieldControlItem},
    {"InputSource", FieldInputSource},
    {"weekday", FieldWeekday},
    {"volume", FieldVolume},
    {"power_on_schedule", FieldPowerOn},
    {"power_off_schedule", FieldPowerOff},
    {"time", FieldTime},
};

// The fields whose elements stand for objects; every other id is a value.
constexpr int kObjectFields[] = {
    FieldBackgroundMusic, FieldScreen, FieldFrame,           FieldDefaultContent, FieldFrameSchedule,
    FieldPlaylist,        FieldContent, FieldFile,           FieldRepeat,         FieldHardwareControl,
    FieldControlItem,     FieldPowerOn, FieldPowerOff};

// A line feed and the tabs of the next line.
const QString& Indent(int tabs)
{
    // Built once, for 0 to 7 tabs: index 2 holds a line feed and two tabs. A count outside that
    // range makes at() throw.
    static const std::array<QString, 8> indents = [] {
        std::array<QString, 8> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = QLatin1Char('\n') + QString(static_cast<qsizetype>(i), QLatin1Char('\t'));
        return texts;
    }();
    return indents.at(static_cast<std::size_t>(tabs));
}

// The attribute's text; empty when the element has none.
QString AttributeText(const CKivXmlNode& element, const QString& name)
{
    const QString* text = element.FindAttribute(name);
    return text ? *text : QString();
}

// A read leaves nothing of an earlier program in the record: what the file
// does not set keeps the record's defaults.
void ResetTimerForRead(OnOffTimerInfo& timer)
{
    const OnOffTimerInfo defaults;
    timer.m_bUse = defaults.m_bUse;
    timer.m_nOnTime = defaults.m_nOnTime;
    timer.m_nOffTime = defaults.m_nOffTime;
    timer.m_nNodeId = defaults.m_nNodeId;
}

// "true" and "false" exactly; any other text leaves the flag as it is.
void ReadFlagAttribute(const CKivXmlNode& element, const QString& name, int& flag)
{
    const QString* text = element.FindAttribute(name);
    if (!text)
        return;
    if (*text == QLatin1String("true"))
        flag = 1;
    else if (*text == QLatin1String("false"))
        flag = 0;
}

} // namespace

// How an element kind is written: its template, the placeholders of the
// template that are dropped, the tabs before its end tag and before the
// element in its parent (a program is appended to nothing).
struct KivScheduleElementForm {
    QString name;
    // Looks up the template together with the name; FindWrittenForm takes the T attribute off
    // again, so it does not reach the output.
    QString templateT;
    // Slots that a form does not fill are null, which is why IsPlaceholder tests each pointer
    // before comparing.
    const char* placeholders[4];
    int endTabs;
    int appendTabs;

    bool IsPlaceholder(const QString& childName) const
    {
        for (const char* placeholder : placeholders)
            if (placeholder && childName == QLatin1String(placeholder))
                return true;
        return false;
    }
};

namespace {

// The address of a form is its key in m_writtenForms, so the forms must be lasting objects like
// these; a temporary copy would be looked up as another form.
const KivScheduleElementForm kProgramForm{QStringLiteral("program"), QStringLiteral("SCH_PRGM"),
                                  {"screen", "hardware_control", "power_off_schedule", "power_on_schedule"}, 0, 0};
const KivScheduleElementForm kScreenForm{QStringLiteral("screen"), QStringLiteral("SCH_SCR"), {"frame"}, 1, 1};
const KivScheduleElementForm kFrameForm{QStringLiteral("frame"), QStringLiteral("SCH_FRM"),
                                  {"frame_schedule", "default_content"}, 2, 2};
const KivScheduleElementForm kFrameScheduleForm{QStringLiteral("frame_schedule"), QStringLiteral("SCH_FRM_SCH"),
                                  {"playlist", "repeat"}, 3, 3};
const KivScheduleElementForm kPlaylistForm{QStringLiteral("playlist"), QStringLiteral("SCH_PL"), {"content"}, 4, 4};
const KivScheduleElementForm kDefaultContentForm{QStringLiteral("default_content"), QStringLiteral("SCH_DEF_CON"),
                                  {"file"}, 3, 3};
// Differs from the default content's form in name, template and tabs, though both exchange the
// same object type.
const KivScheduleElementForm kContentForm{QStringLiteral("content"), QStringLiteral("SCH_CON"), {"file"}, 5, 5};
const KivScheduleElementForm kFileForm{QStringLiteral("file"), QStringLiteral("SCH_FILE"), {}, 6, 6};
const KivScheduleElementForm kHardwareControlForm{QStringLiteral("hardware_control"), QStringLiteral("SCH_HW"),
                                  {"control_item"}, 2, 3};
const KivScheduleElementForm kControlItemForm{QStringLiteral("control_item"), QStringLiteral("SCH_CTRL_ITEM"), {}, 2,
                                  6};
const KivScheduleElementForm kPowerOnForm{QStringLiteral("power_on_schedule"), QStringLiteral("SCH_ONTIMER"), {}, 2,
                                  1};
const KivScheduleElementForm kPowerOffForm{QStringLiteral("power_off_schedule"), QStringLiteral("SCH_OFFTIMER"), {},
                                  2, 1};
// Stands for no object of its own: the time block is exchanged a second time through this element.
const KivScheduleElementForm kRepeatForm{QStringLiteral("repeat"), QStringLiteral("SCH_REPEAT"), {}, 2, 3};

bool IsMode(int mode)
{
    return mode == CKivScheduleXml::ModeRead || mode == CKivScheduleXml::ModeWrite;
}

} // namespace

CKivScheduleXml::CKivScheduleXml(KivGuidMaker createGuid)
    : m_fnCreateGuid(std::move(createGuid))
{
    for (const FieldName& field : kFieldNames)
        m_fieldIds.emplace(QString::fromLatin1(field.name), field.id);
    // All ids start as values and the object fields are then changed over. An object field left
    // out of kObjectFields would be skipped whenever its element has no text.
    for (int id = 0; id <= LastFieldId; ++id)
        m_fieldKinds.emplace(id, KindValue);
    for (int id : kObjectFields)
        m_fieldKinds[id] = KindObject;
}

CKivScheduleXml::~CKivScheduleXml() = default;

bool CKivScheduleXml::FieldStep::ParentIs(const char* name) const
{
    // Needed where one object is exchanged through two elements, such as a block through
    // frame_schedule and repeat.
    return parent.m_strName == QLatin1String(name);
}

void CKivScheduleXml::CreateGuid(QString& text) const
{
    // Without a maker the text stays as it was, so an empty id is then written empty.
    if (m_fnCreateGuid)
        m_fnCreateGuid(text);
}

// ---- Elements ----

void CKivScheduleXml::ExchangeElement(KivScheduleObject object, const ElementForm& form, int mode, int& nodeId,
                                      bool on, const WrittenAttribute* attribute)
{
    if (mode == ModeRead) {
        // The element is looked up by name and not handed in by the caller, so each object field
        // met in a read has to take its own element. If none is left, the object and its node id
        // stay unchanged. The extra attribute plays no part in a read.
        if (const CKivXmlNode* element = TakeElementOf(form, nodeId))
            ReadChildren(object, *element, on);
    } else if (mode == ModeWrite) {
        WriteElement(object, form, nodeId, on, attribute);
    }
}

CKivXmlNode* CKivScheduleXml::TakeElementOf(const ElementForm& form, int& nodeId)
{
    CKivXmlNode* element = TakeElement(form.name);
    if (element)
        nodeId = element->m_nId;
    return element;
}

int CKivScheduleXml::FieldIdOf(const CKivXmlNode& child) const
{
    // Texts between the elements give -1 as well and are skipped like unknown names.
    if (child.m_nKind != CKivXmlNode::KindElement)
        return -1;
    const auto field = m_fieldIds.constFind(child.m_strName);
    return field != m_fieldIds.cend() ? field.value() : -1;
}

bool CKivScheduleXml::IsObjectField(int fieldId) const
{
    const auto kind = m_fieldKinds.find(fieldId);
    return kind != m_fieldKinds.end() && kind->second == KindObject;
}

namespace {
// The text a value field exchanges, copied to scratch: the value child's
// text, or the type attribute of an InputSource; null when there is none.
QString* FieldValue(const CKivXmlNode& child, int fieldId, QString& scratch)
{
    const QString* text = nullptr;
    // An input source carries its value in an attribute, so WriteFilled has to put it back there.
    if (fieldId == FieldInputSource)
        text = child.FindAttribute(QStringLiteral("type"));
    else if (const CKivXmlNode* valueChild = child.ValueChild())
        text = &valueChild->m_strText;
    if (!text)
        return nullptr;
    // The exchange works on this copy and leaves the tree and the template as they are. The
    // returned pointer is good just as long as scratch.
    scratch = *text;
    return &scratch;
}
} // namespace

void CKivScheduleXml::ReadChildren(KivScheduleObject object, const CKivXmlNode& element, bool on)
{
    // The children as they were: a field step may append to the element.
    const std::size_t count = element.m_children.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed afresh in each round, because an append may move the vector's storage; the nodes
        // themselves are reached by pointer and stay put.
        const CKivXmlNode& child = *element.m_children[i];
        const int fieldId = FieldIdOf(child);
        if (fieldId < 0)
            continue;
        QString value;
        // An object field passes null and finds its data through its own element. A value field
        // without text passes null too and is then skipped, so the member keeps what it had.
        ExchangeField(object, child, element, fieldId, ModeRead, on,
                      IsObjectField(fieldId) ? nullptr : FieldValue(child, fieldId, value));
    }
}

// The template element of the form and what becomes of each of its
// children, looked up once in each written tree.
const CKivScheduleXml::WrittenForm* CKivScheduleXml::FindWrittenForm(const ElementForm& form)
{
    // A failed lookup is kept too: the entry stays with a null prototype and later calls return
    // null without searching again. WriteElement holds the returned pointer while nested elements
    // add their forms, so the container must not move its entries.
    const auto [it, added] = m_writtenForms.try_emplace(&form);
    WrittenForm& written = it->second;
    if (!added)
        return written.prototype ? &written : nullptr;
    written.prototype = FindPrototype(form.name, form.templateT);
    if (!written.prototype)
        return nullptr;
    written.attributes = written.prototype->m_attributes;
    written.attributes.erase(QStringLiteral("T"));
    // Placeholders and the texts just before them are not written.
    const std::vector<CKivXmlNode*>& children = written.prototype->m_children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const CKivXmlNode& child = *children[i];
        const int fieldId = FieldIdOf(child);
        // Dropping the text as well avoids an empty line where the placeholder stood. The check of
        // i + 1 covers a text that is the last child.
        const bool beforePlaceholder = child.m_nKind == CKivXmlNode::KindText && i + 1 < children.size()
                                       && form.IsPlaceholder(children[i + 1]->m_strName);
        const bool object = fieldId >= 0 && IsObjectField(fieldId);
        // Kept in template order, which becomes the order of the nested elements in the output.
        if (object)
            written.objectChildren.push_back(i);
        // One entry for each child, dropped or not, so that index i means the same child here and
        // in the prototype.
        written.children.push_back({fieldId, object, !form.IsPlaceholder(child.m_strName) && !beforePlaceholder});
    }
    return &written;
}

// The template's text of a line feed and tabs, looked up once in each
// written tree.
void CKivScheduleXml::WriteIndent(int tabs)
{
    // Three states: -1 not looked up yet, 0 not in the templates, 1 found. With 0 no text is
    // written and the next tag follows directly.
    std::int8_t& found = m_indentsFound.at(static_cast<std::size_t>(tabs));
    if (found < 0)
        found = HasTemplateText(Indent(tabs)) ? 1 : 0;
    if (found > 0)
        WrittenOut().Text(Indent(tabs));
}

void CKivScheduleXml::WriteElement(KivScheduleObject object, const ElementForm& form, int& nodeId, bool on,
                                   const WrittenAttribute* attribute)
{
    // A stale id would name an element of an earlier tree.
    nodeId = -1;
    // The depth is raised just while children are written, so 0 means that a new tree begins.
    const bool isRoot = m_nWriteDepth == 0;
    if (isRoot) {
        // The templates may have changed since the last tree.
        m_writtenForms.clear();
        m_indentsFound.fill(-1);
    }
    const WrittenForm* written = FindWrittenForm(form);
    // A missing template or a refused node drops the element with all its children; its object
    // keeps node id -1 and the caller is not told.
    const int id = written ? NewWrittenElement(isRoot) : -1;
    if (id <= 0)
        return;
    if (!isRoot)
        WriteIndent(form.appendTabs);
    nodeId = id;
    const CKivXmlNode& prototype = *written->prototype;
    if (attribute) {
        // Set on a copy, since the cached attributes serve the next element of this form; a tab
        // set directly would carry over to it.
        CKivXmlAttributes attributes = written->attributes;
        attributes.Set(attribute->name, attribute->value);
        WrittenOut().StartTag(prototype.m_strName, attributes);
    } else {
        WrittenOut().StartTag(prototype.m_strName, written->attributes);
    }
    ++m_nWriteDepth;
    WriteChildren(object, *written, on);
    --m_nWriteDepth;
    // The indent of the end tag comes after the children and has its own tab count: a
    // hardware_control starts at 3 tabs and ends at 2.
    WriteIndent(form.endTabs);
    WrittenOut().EndTag(prototype.m_strName);
}

// The template element's children with their values filled, then the
// elements that its object fields write.
void CKivScheduleXml::WriteChildren(KivScheduleObject object, const WrittenForm& written, bool on)
{
    const CKivXmlNode& prototype = *written.prototype;
    for (std::size_t i = 0; i < written.children.size(); ++i) {
        const CKivXmlNode& child = *prototype.m_children[i];
        const WrittenChild& plan = written.children[i];
        const bool valueField = plan.fieldId >= 0 && !plan.object;
        QString value;
        // Null when the template's element has no value to replace; the child is then copied as
        // the template has it.
        QString* filled = valueField ? FieldValue(child, plan.fieldId, value) : nullptr;
        if (valueField)
            ExchangeField(object, child, prototype, plan.fieldId, ModeWrite, on, filled);
        // An object child that is not a placeholder is also copied here as it stands, before its
        // field step runs below.
        if (plan.written)
            WriteFilled(child, plan.fieldId, filled);
    }
    // One placeholder can yield many elements, as the field step loops over its list: a playlist
    // of three contents writes three content elements from one placeholder. A template that held
    // the placeholder twice would write the list twice.
    for (const std::size_t i : written.objectChildren) {
        const CKivXmlNode& child = *prototype.m_children[i];
        ExchangeField(object, child, prototype, written.children[i].fieldId, ModeWrite, on, nullptr);
    }
}

void CKivScheduleXml::WriteFilled(const CKivXmlNode& child, int fieldId, const QString* value)
{
    CKivXmlWriter& out = WrittenOut();
    if (!value) {
        out.Node(child);
    } else if (fieldId == FieldInputSource) {
        // Copied because the child belongs to the template, which must keep its own type for the
        // next write.
        CKivXmlAttributes attributes = child.m_attributes;
        attributes.Set(QStringLiteral("type"), *value);
        out.Element(child, attributes, nullptr);
    } else {
        out.Element(child, child.m_attributes, value);
    }
}

void CKivScheduleXml::ExchangeData(CKivScheduleProgram* program, int mode)
{
    // A null program or an unknown mode changes nothing, and the tree of the last exchange stays.
    if (!program || !IsMode(mode))
        return;
    if (mode == ModeWrite)
        StartWrite();
    else if (program->m_pOnOffTimer)
        ResetTimerForRead(*program->m_pOnOffTimer);
    // Objects made during a read go to this program. It is cleared right after the walk, so no
    // later step can add to a program that is no longer being read. The lists are appended to and
    // not emptied first.
    m_pReading = mode == ModeRead ? program : nullptr;
    ExchangeElement(program, kProgramForm, mode, program->m_nNodeId);
    m_pReading = nullptr;
}

void CKivScheduleXml::ExchangeScreen(CKivScheduleScreen& screen, int mode)
{
    ExchangeElement(&screen, kScreenForm, mode, screen.m_nNodeId);
}

void CKivScheduleXml::ExchangeFrame(CKivFrame& frame, int mode)
{
    ExchangeElement(&frame, kFrameForm, mode, frame.m_nNodeId);
}

void CKivScheduleXml::ExchangeFrameSchedule(CKivFrameSchedule& block, int mode)
{
    // Used in a write. In a read the caller sets the tab from the child that led here, after this
    // call returns.
    const WrittenAttribute tab{QStringLiteral("tab"), QString::number(block.m_nTab)};
    ExchangeElement(&block, kFrameScheduleForm, mode, block.m_nNodeId, false, &tab);
}

void CKivScheduleXml::ExchangePlaylist(CKivSchedulePlaylist& playlist, int mode)
{
    WrittenAttribute id{QStringLiteral("id"), QString()};
    // The id is made for each write and kept nowhere, so two writes of one playlist differ in it.
    // A read does not use up a GUID.
    if (mode == ModeWrite)
        CreateGuid(id.value);
    ExchangeElement(&playlist, kPlaylistForm, mode, playlist.m_nNodeId, false, &id);
}

void CKivScheduleXml::ExchangeContent(CKivScheduleContent& content, int mode, bool isDefault)
{
    ExchangeElement(&content, isDefault ? kDefaultContentForm : kContentForm, mode, content.m_nNodeId);
}

void CKivScheduleXml::ExchangeFile(CKivFileItem& file, int mode)
{
    // Contents, default content and background music all pass through this one form.
    ExchangeElement(&file, kFileForm, mode, file.m_nNodeId);
}

void CKivScheduleXml::ExchangeHardwareControl(CKivHWControl& control, int mode)
{
    const WrittenAttribute tab{QStringLiteral("tab"), QString::number(control.m_nTab)};
    ExchangeElement(&control, kHardwareControlForm, mode, control.m_nNodeId, false, &tab);
}

void CKivScheduleXml::ExchangeControlItem(CKivControlItem& item, int mode)
{
    ExchangeElement(&item, kControlItemForm, mode, item.m_nNodeId);
}

void CKivScheduleXml::ExchangeTimer(OnOffTimerInfo& timer, int mode, bool on)
{
    // Both timer elements share the record and its single node id, which therefore names the one
    // exchanged last. The flag travels down to FieldTime to pick the member.
    ExchangeElement(&timer, on ? kPowerOnForm : kPowerOffForm, mode, timer.m_nNodeId, on);
}

void CKivScheduleXml::ExchangeRepeat(CKivFrameSchedule& block, int mode)
{
    ExchangeElement(&block, kRepeatForm, mode, block.m_nRepeatNodeId);
}

// ---- Fields ----

bool CKivScheduleXml::ExchangeField(KivScheduleObject object, const CKivXmlNode& element, const CKivXmlNode& parent,
                                    int fieldId, int mode, bool on, QString* value)
{
    const auto kind = m_fieldKinds.find(fieldId);
    // This check is what allows the ExchangeFieldOf methods to use step.value unchecked for value
    // fields. For object fields it is null and must not be touched there.
    if (kind == m_fieldKinds.end() || !IsMode(mode) || (kind->second == KindValue && !value))
        return true;
    const FieldStep step{element, parent, fieldId, mode, on, value};
    // The pointer type held by the variant picks the overload; a new object type needs its own
    // ExchangeFieldOf or this does not compile.
    std::visit(
        [&](auto* target) {
            if (target)
                ExchangeFieldOf(*target, step);
        },
        object);
    return true;
}

void CKivScheduleXml::ExchangeFieldOf(CKivScheduleProgram& program, const FieldStep& step)
{
    const bool read = step.mode == ModeRead;
    switch (step.id) {
    case FieldProgramId: {
        QString id = program.GetProgramId();
        // Stored in the program as well, so that later writes carry the same id; a content's empty
        // id is treated differently.
        if (!read && id.isEmpty()) {
            CreateGuid(id);
            program.SetProgramId(id);
        }
        ExchangeText(id, *step.value, step.mode);
        program.SetProgramId(id);
        break;
    }
    case FieldProgramName: {
        QString name = program.GetProgramName();
        // The fallback reaches the program too, because the name is set back in both modes.
        if (!read && name.isEmpty())
            name = QStringLiteral("localsch");
        ExchangeText(name, *step.value, step.mode);
        program.SetProgramName(name);
        break;
    }
    case FieldVersion:
        if (step.ParentIs("program"))
            ExchangeInt(program.m_nVersion, *step.value, step.mode);
        break;
    case FieldBackgroundMusic:
        if (read)
            ReadBackgroundMusic(program, step.element);
        break;
    case FieldScreen:
        ExchangeScreen(program.m_screen, step.mode);
        break;
    case FieldHardwareControl:
        if (read) {
            // Outside a program read there is no owner for a new object, so none is made and the
            // element stays untaken.
            if (!m_pReading)
                break;
            CKivHWControl* control = m_pReading->MakeHWControl();
            ExchangeHardwareControl(*control, step.mode);
            // Set after the exchange, from the child itself; a missing attribute hands TabOf an
            // empty text.
            control->m_nTab = TabOf(AttributeText(step.element, QStringLiteral("tab")));
            program.m_hwControls.push_back(control);
            break;
        }
        for (CKivHWControl* control : program.m_hwControls)
            if (control)
                ExchangeHardwareControl(*control, step.mode);
        break;
    case FieldPowerOn:
    case FieldPowerOff:
        // Without a linked timer both elements are skipped in either mode; a write needs the flag
        // on top of that.
        if (!program.m_pOnOffTimer || (!read && !m_bWritePowerSchedules))
            break;
        ExchangeTimer(*program.m_pOnOffTimer, step.mode, step.id == FieldPowerOn);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ReadBackgroundMusic(CKivScheduleProgram& program, const CKivXmlNode& element)
{
    ReadFlagAttribute(element, QStringLiteral("with_content"), program.m_bMusicWithContent);
    // The loop finds how many file elements to take, while ExchangeFile fetches each by name. With
    // two of them both fill the same item, and a field present in both keeps the second value.
    for (const CKivXmlNode* child : element.m_children)
        if (child->m_strName == QLatin1String("file"))
            ExchangeFile(program.m_backgroundMusic, ModeRead);
}

void CKivScheduleXml::ExchangeFieldOf(CKivScheduleScreen& screen, const FieldStep& step)
{
    switch (step.id) {
    case FieldScreenIndex:
        ExchangeInt(screen.m_nScreenIndex, *step.value, step.mode);
        break;
    case FieldFrame:
        // The flag sits on the frame's tag, which ReadChildren does not look at, so it is read
        // here from the child. A write leaves the attribute as the template has it.
        if (step.mode == ModeRead)
            ReadFlagAttribute(step.element, QStringLiteral("is_main_frame"), screen.m_frame.m_bMainFrame);
        ExchangeFrame(screen.m_frame, step.mode);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivFrame& frame, const FieldStep& step)
{
    const bool read = step.mode == ModeRead;
    switch (step.id) {
    case FieldFrameIndex: ExchangeInt(frame.m_nFrameIndex, *step.value, step.mode); break;
    case FieldFrameName: ExchangeText(frame.m_strName, *step.value, step.mode); break;
    case FieldX: ExchangeInt(frame.m_nX, *step.value, step.mode); break;
    case FieldY: ExchangeInt(frame.m_nY, *step.value, step.mode); break;
    case FieldWidth: ExchangeInt(frame.m_nWidth, *step.value, step.mode); break;
    case FieldHeight: ExchangeInt(frame.m_nHeight, *step.value, step.mode); break;
    case FieldDefaultContent:
        // The default content is a member of the frame, so a read fills it in place and makes
        // nothing new.
        ExchangeContent(frame.m_defaultContent, step.mode, true);
        break;
    case FieldFrameSchedule:
        if (read) {
            if (!m_pReading)
                break;
            CKivFrameSchedule* block = m_pReading->MakeFrameSchedule();
            ExchangeFrameSchedule(*block, step.mode);
            block->m_nTab = TabOf(AttributeText(step.element, QStringLiteral("tab")));
            // The list gets a plain pointer; the program being read owns the block until it is
            // released.
            frame.m_frameSchedules.push_back(block);
            break;
        }
        // A block with nothing to play and no length is left out.
        for (CKivFrameSchedule* block : frame.m_frameSchedules)
            if (block && (!block->m_playlist.m_contents.empty() || block->m_nDuration > 0))
                ExchangeFrameSchedule(*block, step.mode);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivFrameSchedule& block, const FieldStep& step)
{
    // Inside its repeat element a block exchanges only its weekday text.
    if (step.ParentIs("repeat")) {
        // The frame_schedule element has no such case, so a weekday standing directly in it is
        // ignored.
        if (step.id == FieldWeekday)
            ExchangeText(block.m_strWeekdays, *step.value, step.mode);
        return;
    }
    if (!step.ParentIs("frame_schedule"))
        return;
    const bool read = step.mode == ModeRead;
    switch (step.id) {
    case FieldStartDate: ExchangeText(block.m_strStartDate, *step.value, step.mode); break;
    case FieldStopDate: ExchangeText(block.m_strStopDate, *step.value, step.mode); break;
    case FieldStartTime: ExchangeTime(block.m_nStartTime, *step.value, step.mode); break;
    case FieldDuration: ExchangeInt64(block.m_nDuration, *step.value, step.mode); break;
    case FieldPriority: ExchangeInt(block.m_nPriority, *step.value, step.mode); break;
    case FieldRepeat:
        if (read)
            ReadRepeat(block, step.element);
        else
            ExchangeRepeat(block, step.mode);
        break;
    case FieldPlaylist:
        // The element's presence is enough: an empty playlist also sets this, and the block then
        // no longer counts as playing the frame's own content.
        if (read)
            block.m_bUsePlaylist = 1;
        ExchangePlaylist(block.m_playlist, step.mode);
        break;
    case FieldContent:
        // A write does nothing here: contents that were read directly are in the block's playlist
        // by then and go out inside a playlist element.
        if (read)
            ReadDirectContent(block, step.parent);
        break;
    default:
        break;
    }
}

// The block takes its repeat element whatever the type, so that a later
// block does not read this one's weekdays.
void CKivScheduleXml::ReadRepeat(CKivFrameSchedule& block, const CKivXmlNode& element)
{
    const QString type = AttributeText(element, QStringLiteral("type"));
    // "Day_Of_Week" matches too. This type alone reads the weekday text; with the others the block
    // keeps the weekdays it had.
    if (EqualsIgnoringAsciiCase(type, u"day_of_week")) {
        block.m_nRepeatType = 2;
        ExchangeRepeat(block, ModeRead);
        return;
    }
    // A missing or unknown type counts as no repeat.
    block.m_nRepeatType = EqualsIgnoringAsciiCase(type, u"daily") ? 1 : 0;
    TakeElementOf(kRepeatForm, block.m_nRepeatNodeId);
}

// A content standing in a frame_schedule plays in the block's playlist; in
// the tree it goes into a made, already taken "default" playlist that
// shares it with the frame_schedule.
void CKivScheduleXml::ReadDirectContent(CKivFrameSchedule& block, const CKivXmlNode& frameSchedule)
{
    if (!m_pReading)
        return;
    CKivScheduleContent* content = m_pReading->MakeContent();
    ExchangeContent(*content, ModeRead, false);
    // If no node can be made, just the tree goes without the playlist; the content still plays.
    if (CKivXmlNode* playlist = NewNode(kPlaylistForm.name)) {
        // Marked as taken so that a later block's search for a playlist does not pick up this one.
        playlist->m_bConsumed = true;
        playlist->m_bSharesChildren = true;
        playlist->SetAttribute(QStringLiteral("name"), QStringLiteral("default"));
        playlist->SetAttribute(QStringLiteral("id"), QStringLiteral("default"));
        // A content element that holds this block would close a loop.
        std::vector<int> enclosed;
        // Collects the frame_schedule elements inside the content. If this block is among them,
        // the content is not hung under the playlist, but the playlist is still added to the
        // block.
        FindNodes(enclosed, frameSchedule.m_strName, content->m_nNodeId);
        if (std::find(enclosed.begin(), enclosed.end(), frameSchedule.m_nId) == enclosed.end())
            AppendChild(playlist->m_nId, content->m_nNodeId);
        // This makes the frame_schedule grow while ReadChildren walks it; the child count taken
        // beforehand keeps the new playlist from being read as a second one.
        AppendChild(frameSchedule.m_nId, playlist->m_nId);
    }
    block.m_bUsePlaylist = 1;
    // Two direct contents give two made playlist nodes in the tree but one playlist in the block,
    // with both entries in document order.
    block.m_playlist.m_contents.push_back(content);
}

void CKivScheduleXml::ExchangeFieldOf(CKivSchedulePlaylist& playlist, const FieldStep& step)
{
    switch (step.id) {
    case FieldShuffle:
        // Stored as exactly 0 or 1, and written with a capital letter, unlike the lower-case flags
        // that ReadFlagAttribute accepts.
        if (step.mode == ModeRead)
            playlist.m_bShuffle = ParseBool(*step.value) ? 1 : 0;
        else
            *step.value = playlist.m_bShuffle ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case FieldContent:
        if (step.mode == ModeRead) {
            if (!m_pReading)
                break;
            CKivScheduleContent* content = m_pReading->MakeContent();
            ExchangeContent(*content, step.mode, false);
            // Document order becomes play order, and the loop below writes it back in the same
            // order.
            playlist.m_contents.push_back(content);
            break;
        }
        for (CKivScheduleContent* content : playlist.m_contents)
            if (content)
                ExchangeContent(*content, step.mode, false);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivScheduleContent& content, const FieldStep& step)
{
    switch (step.id) {
    case FieldContentId:
        if (step.mode == ModeRead) {
            content.SetContentId(*step.value);
        } else {
            // An empty id is new in every write; the content keeps it empty.
            QString id = content.GetContentId();
            if (id.isEmpty())
                CreateGuid(id);
            *step.value = id;
        }
        break;
    case FieldDuration:
        // A default_content has another parent name, so its duration is neither read nor filled.
        if (step.ParentIs("content"))
            ExchangeInt64(content.m_nDuration, *step.value, step.mode);
        break;
    case FieldFile:
        ExchangeFile(content.m_file, step.mode);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivFileItem& file, const FieldStep& step)
{
    switch (step.id) {
    case FieldFileId:
        // The new id is kept in the item, so a second write repeats it, where an empty content id
        // gets a fresh one.
        if (step.mode == ModeWrite && file.m_strFileID.isEmpty())
            CreateGuid(file.m_strFileID);
        ExchangeText(file.m_strFileID, *step.value, step.mode);
        break;
    case FieldFileName: {
        // The name is reached through accessors, so a local copy is exchanged and then set back;
        // in a write this sets the same text again. The path works the same way.
        QString name = file.GetFileName();
        ExchangeText(name, *step.value, step.mode);
        file.SetFileName(name);
        break;
    }
    case FieldPath: {
        QString path = file.GetFilePath();
        ExchangeText(path, *step.value, step.mode);
        file.SetFilePath(path);
        break;
    }
    case FieldSize: ExchangeInt64(file.m_nFileSize, *step.value, step.mode); break;
    case FieldHash: ExchangeText(file.m_strFileHashValue, *step.value, step.mode); break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivHWControl& control, const FieldStep& step)
{
    if (!step.ParentIs("hardware_control"))
        return;
    switch (step.id) {
    // The weekdays stand directly in this element, where a time block keeps them inside its
    // repeat.
    case FieldWeekday: ExchangeText(control.m_strWeekdays, *step.value, step.mode); break;
    case FieldStartTime: ExchangeTime(control.m_nStartTime, *step.value, step.mode); break;
    case FieldDuration: ExchangeInt64(control.m_nDuration, *step.value, step.mode); break;
    case FieldControlItem:
        ExchangeControlItem(control.m_controlItem, step.mode);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivControlItem& item, const FieldStep& step)
{
    // The value is the type attribute that FieldValue copied out. A read passes it to the setter;
    // a write asks the getter and WriteFilled puts the result back.
    if (step.id == FieldInputSource)
        ExchangeThrough(
            *step.value, step.mode, [&](const QString& type) { item.SetInputSource(type); },
            [&] { return item.GetInputSource(); });
}

void CKivScheduleXml::ExchangeFieldOf(OnOffTimerInfo& timer, const FieldStep& step)
{
    if (step.id != FieldTime)
        return;
    // One time is enough to turn the timer on, whether it is for power on or off. ExchangeData has
    // reset the record before, so a file with neither leaves the default.
    if (step.mode == ModeRead)
        timer.m_bUse = 1;
    // Both elements hold a field named time; the flag from ExchangeTimer tells which of the two
    // members it belongs to.
    ExchangeTime(step.on ? timer.m_nOnTime : timer.m_nOffTime, *step.value, step.mode);
}
