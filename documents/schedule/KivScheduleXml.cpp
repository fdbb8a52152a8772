#include "KivScheduleXml.h"

#include <algorithm>
#include <array>
#include "KivScheduleProgram.h"
#include "documents/xml/KivValueExchange.h"
#include "documents/xml/KivValueText.h"
#include "documents/xml/KivXmlTemplates.h"

namespace {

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
constexpr int LastFieldId = FieldTime;

struct FieldName {
    const char* name;
    int id;
};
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
// template that are dropped, and the tabs before its end tag.
struct KivScheduleElementForm {
    QString name;
    QString templateT;
    const char* placeholders[4];
    int endTabs;

    bool IsPlaceholder(const QString& childName) const
    {
        for (const char* placeholder : placeholders)
            if (placeholder && childName == QLatin1String(placeholder))
                return true;
        return false;
    }
};

namespace {

const KivScheduleElementForm kProgramForm{QStringLiteral("program"), QStringLiteral("SCH_PRGM"),
                                  {"screen", "hardware_control", "power_off_schedule", "power_on_schedule"}, 0};
const KivScheduleElementForm kScreenForm{QStringLiteral("screen"), QStringLiteral("SCH_SCR"), {"frame"}, 1};
const KivScheduleElementForm kFrameForm{QStringLiteral("frame"), QStringLiteral("SCH_FRM"),
                                  {"frame_schedule", "default_content"}, 2};
const KivScheduleElementForm kFrameScheduleForm{QStringLiteral("frame_schedule"), QStringLiteral("SCH_FRM_SCH"),
                                  {"playlist", "repeat"}, 3};
const KivScheduleElementForm kPlaylistForm{QStringLiteral("playlist"), QStringLiteral("SCH_PL"), {"content"}, 4};
const KivScheduleElementForm kDefaultContentForm{QStringLiteral("default_content"), QStringLiteral("SCH_DEF_CON"),
                                  {"file"}, 3};
const KivScheduleElementForm kContentForm{QStringLiteral("content"), QStringLiteral("SCH_CON"), {"file"}, 5};
const KivScheduleElementForm kFileForm{QStringLiteral("file"), QStringLiteral("SCH_FILE"), {}, 6};
const KivScheduleElementForm kHardwareControlForm{QStringLiteral("hardware_control"), QStringLiteral("SCH_HW"),
                                  {"control_item"}, 2};
const KivScheduleElementForm kControlItemForm{QStringLiteral("control_item"), QStringLiteral("SCH_CTRL_ITEM"), {}, 2};
const KivScheduleElementForm kPowerOnForm{QStringLiteral("power_on_schedule"), QStringLiteral("SCH_ONTIMER"), {}, 2};
const KivScheduleElementForm kPowerOffForm{QStringLiteral("power_off_schedule"), QStringLiteral("SCH_OFFTIMER"), {}, 2};
const KivScheduleElementForm kRepeatForm{QStringLiteral("repeat"), QStringLiteral("SCH_REPEAT"), {}, 2};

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
    for (int id = 0; id <= LastFieldId; ++id)
        m_fieldKinds.emplace(id, KindValue);
    for (int id : kObjectFields)
        m_fieldKinds[id] = KindObject;
}

CKivScheduleXml::~CKivScheduleXml() = default;

bool CKivScheduleXml::FieldStep::ParentIs(const char* name) const
{
    return parent.m_strName == QLatin1String(name);
}

void CKivScheduleXml::CreateGuid(QString& text) const
{
    if (m_fnCreateGuid)
        m_fnCreateGuid(text);
}

// ---- Elements ----

CKivXmlNode* CKivScheduleXml::OpenElement(const ElementForm& form, int mode, int& nodeId)
{
    if (mode == ModeRead) {
        CKivXmlNode* element = TakeElement(form.name);
        if (element)
            nodeId = element->m_nId;
        return element;
    }
    if (mode != ModeWrite)
        return nullptr;
    // A stale id would name an element of an earlier tree.
    nodeId = -1;
    CKivXmlNode* element =
        GetNode(CloneNode(FindTemplateNode(form.name, form.templateT)));
    if (!element)
        return nullptr;
    element->RemoveAttribute(QStringLiteral("T"));
    nodeId = element->m_nId;
    return element;
}

void CKivScheduleXml::ExchangeChildren(KivScheduleObject object, CKivXmlNode& element, const ElementForm& form,
                                       int mode, bool on)
{
    const auto exchange = [&](CKivXmlNode& child) {
        const auto field = m_fieldIds.constFind(child.m_strName);
        if (field != m_fieldIds.cend())
            ExchangeField(object, child, element, field.value(), mode, on);
    };
    if (mode == ModeRead) {
        // The children as they were: a field step may append to the element.
        const std::size_t count = element.m_children.size();
        for (std::size_t i = 0; i < count; ++i)
            exchange(*element.m_children[i]);
        return;
    }
    const std::size_t count = element.m_children.size();
    for (std::size_t i = 0; i < count; ++i) {
        exchange(*element.m_children[i]);
        if (!form.IsPlaceholder(element.m_children[i]->m_strName))
            continue;
        element.m_children[i]->m_nKind = CKivXmlNode::KindNotWritten;
        if (i > 0 && element.m_children[i - 1]->m_nKind == CKivXmlNode::KindText)
            element.m_children[i - 1]->m_nKind = CKivXmlNode::KindNotWritten;
    }
    AppendTemplateText(Indent(form.endTabs), element.m_nId);
}

void CKivScheduleXml::AppendWritten(CKivXmlNode& parent, int tabs, int childId)
{
    if (!GetNode(childId))
        return;
    AppendTemplateText(Indent(tabs), parent.m_nId);
    AppendChild(parent.m_nId, childId);
}

void CKivScheduleXml::ExchangeData(CKivScheduleProgram* program, int mode)
{
    if (!program || !IsMode(mode))
        return;
    if (mode == ModeWrite)
        StartWrite();
    else if (program->m_pOnOffTimer)
        ResetTimerForRead(*program->m_pOnOffTimer);
    m_pReading = mode == ModeRead ? program : nullptr;
    if (CKivXmlNode* element = OpenElement(kProgramForm, mode, program->m_nNodeId))
        ExchangeChildren(program, *element, kProgramForm, mode, false);
    m_pReading = nullptr;
}

void CKivScheduleXml::ExchangeScreen(CKivScheduleScreen& screen, int mode)
{
    if (CKivXmlNode* element = OpenElement(kScreenForm, mode, screen.m_nNodeId))
        ExchangeChildren(&screen, *element, kScreenForm, mode, false);
}

void CKivScheduleXml::ExchangeFrame(CKivFrame& frame, int mode)
{
    if (CKivXmlNode* element = OpenElement(kFrameForm, mode, frame.m_nNodeId))
        ExchangeChildren(&frame, *element, kFrameForm, mode, false);
}

void CKivScheduleXml::ExchangeFrameSchedule(CKivFrameSchedule& block, int mode)
{
    CKivXmlNode* element = OpenElement(kFrameScheduleForm, mode, block.m_nNodeId);
    if (!element)
        return;
    if (mode == ModeWrite)
        element->SetAttribute(QStringLiteral("tab"), QString::number(block.m_nTab));
    ExchangeChildren(&block, *element, kFrameScheduleForm, mode, false);
}

void CKivScheduleXml::ExchangePlaylist(CKivSchedulePlaylist& playlist, int mode)
{
    CKivXmlNode* element = OpenElement(kPlaylistForm, mode, playlist.m_nNodeId);
    if (!element)
        return;
    if (mode == ModeWrite) {
        QString id;
        CreateGuid(id);
        element->SetAttribute(QStringLiteral("id"), id);
    }
    ExchangeChildren(&playlist, *element, kPlaylistForm, mode, false);
}

void CKivScheduleXml::ExchangeContent(CKivScheduleContent& content, int mode, bool isDefault)
{
    const ElementForm& form = isDefault ? kDefaultContentForm : kContentForm;
    if (CKivXmlNode* element = OpenElement(form, mode, content.m_nNodeId))
        ExchangeChildren(&content, *element, form, mode, false);
}

void CKivScheduleXml::ExchangeFile(CKivFileItem& file, int mode)
{
    if (CKivXmlNode* element = OpenElement(kFileForm, mode, file.m_nNodeId))
        ExchangeChildren(&file, *element, kFileForm, mode, false);
}

void CKivScheduleXml::ExchangeHardwareControl(CKivHWControl& control, int mode)
{
    CKivXmlNode* element = OpenElement(kHardwareControlForm, mode, control.m_nNodeId);
    if (!element)
        return;
    if (mode == ModeWrite)
        element->SetAttribute(QStringLiteral("tab"), QString::number(control.m_nTab));
    ExchangeChildren(&control, *element, kHardwareControlForm, mode, false);
}

void CKivScheduleXml::ExchangeControlItem(CKivControlItem& item, int mode)
{
    if (CKivXmlNode* element = OpenElement(kControlItemForm, mode, item.m_nNodeId))
        ExchangeChildren(&item, *element, kControlItemForm, mode, false);
}

void CKivScheduleXml::ExchangeTimer(OnOffTimerInfo& timer, int mode, bool on)
{
    const ElementForm& form = on ? kPowerOnForm : kPowerOffForm;
    if (CKivXmlNode* element = OpenElement(form, mode, timer.m_nNodeId))
        ExchangeChildren(&timer, *element, form, mode, on);
}

void CKivScheduleXml::ExchangeRepeat(CKivFrameSchedule& block, int mode)
{
    if (CKivXmlNode* element = OpenElement(kRepeatForm, mode, block.m_nRepeatNodeId))
        ExchangeChildren(&block, *element, kRepeatForm, mode, false);
}

// ---- Fields ----

bool CKivScheduleXml::ExchangeField(KivScheduleObject object, CKivXmlNode& element, CKivXmlNode& parent,
                                    int fieldId, int mode, bool on)
{
    const auto kind = m_fieldKinds.find(fieldId);
    if (kind == m_fieldKinds.end() || !IsMode(mode))
        return true;
    QString* value = nullptr;
    if (kind->second == KindValue) {
        value = GetNodeValue(&element);
        if (!value && fieldId != FieldInputSource)
            return true;
    }
    const FieldStep step{element, parent, fieldId, mode, on, value};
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
        if (!read)
            AppendWritten(step.parent, 1, program.m_screen.m_nNodeId);
        break;
    case FieldHardwareControl:
        if (read) {
            if (!m_pReading)
                break;
            CKivHWControl* control = m_pReading->MakeHWControl();
            ExchangeHardwareControl(*control, step.mode);
            control->m_nTab = TabOf(AttributeText(step.element, QStringLiteral("tab")));
            program.m_hwControls.push_back(control);
            break;
        }
        for (CKivHWControl* control : program.m_hwControls) {
            if (!control)
                continue;
            ExchangeHardwareControl(*control, step.mode);
            AppendWritten(step.parent, 3, control->m_nNodeId);
        }
        break;
    case FieldPowerOn:
    case FieldPowerOff:
        if (!program.m_pOnOffTimer || (!read && !m_bWritePowerSchedules))
            break;
        ExchangeTimer(*program.m_pOnOffTimer, step.mode, step.id == FieldPowerOn);
        if (!read)
            AppendWritten(step.parent, 1, program.m_pOnOffTimer->m_nNodeId);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ReadBackgroundMusic(CKivScheduleProgram& program, const CKivXmlNode& element)
{
    ReadFlagAttribute(element, QStringLiteral("with_content"), program.m_bMusicWithContent);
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
        if (step.mode == ModeRead)
            ReadFlagAttribute(step.element, QStringLiteral("is_main_frame"), screen.m_frame.m_bMainFrame);
        ExchangeFrame(screen.m_frame, step.mode);
        if (step.mode == ModeWrite)
            AppendWritten(step.parent, 2, screen.m_frame.m_nNodeId);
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
        ExchangeContent(frame.m_defaultContent, step.mode, true);
        if (!read)
            AppendWritten(step.parent, 3, frame.m_defaultContent.m_nNodeId);
        break;
    case FieldFrameSchedule:
        if (read) {
            if (!m_pReading)
                break;
            CKivFrameSchedule* block = m_pReading->MakeFrameSchedule();
            ExchangeFrameSchedule(*block, step.mode);
            block->m_nTab = TabOf(AttributeText(step.element, QStringLiteral("tab")));
            frame.m_frameSchedules.push_back(block);
            break;
        }
        // A block with nothing to play and no length is left out.
        for (CKivFrameSchedule* block : frame.m_frameSchedules) {
            if (!block || (block->m_playlist.m_contents.empty() && block->m_nDuration <= 0))
                continue;
            ExchangeFrameSchedule(*block, step.mode);
            AppendWritten(step.parent, 3, block->m_nNodeId);
        }
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivFrameSchedule& block, const FieldStep& step)
{
    // Inside its repeat element a block exchanges only its weekday text.
    if (step.ParentIs("repeat")) {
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
        if (read) {
            ReadRepeat(block, step.element);
        } else {
            ExchangeRepeat(block, step.mode);
            AppendWritten(step.parent, 3, block.m_nRepeatNodeId);
        }
        break;
    case FieldPlaylist:
        if (read)
            block.m_bUsePlaylist = 1;
        ExchangePlaylist(block.m_playlist, step.mode);
        if (!read)
            AppendWritten(step.parent, 4, block.m_playlist.m_nNodeId);
        break;
    case FieldContent:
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
    if (EqualsIgnoringAsciiCase(type, u"day_of_week")) {
        block.m_nRepeatType = 2;
        ExchangeRepeat(block, ModeRead);
        return;
    }
    block.m_nRepeatType = EqualsIgnoringAsciiCase(type, u"daily") ? 1 : 0;
    OpenElement(kRepeatForm, ModeRead, block.m_nRepeatNodeId);
}

// A content standing in a frame_schedule plays in the block's playlist; in
// the tree it goes into a made, already taken "default" playlist that
// shares it with the frame_schedule.
void CKivScheduleXml::ReadDirectContent(CKivFrameSchedule& block, CKivXmlNode& frameSchedule)
{
    if (!m_pReading)
        return;
    CKivScheduleContent* content = m_pReading->MakeContent();
    ExchangeContent(*content, ModeRead, false);
    if (CKivXmlNode* playlist = NewNode(kPlaylistForm.name)) {
        playlist->m_bConsumed = true;
        playlist->m_bSharesChildren = true;
        playlist->SetAttribute(QStringLiteral("name"), QStringLiteral("default"));
        playlist->SetAttribute(QStringLiteral("id"), QStringLiteral("default"));
        // A content element that holds this block would close a loop.
        std::vector<int> enclosed;
        FindNodes(enclosed, frameSchedule.m_strName, content->m_nNodeId);
        if (std::find(enclosed.begin(), enclosed.end(), frameSchedule.m_nId) == enclosed.end())
            AppendChild(playlist->m_nId, content->m_nNodeId);
        AppendChild(frameSchedule.m_nId, playlist->m_nId);
    }
    block.m_bUsePlaylist = 1;
    block.m_playlist.m_contents.push_back(content);
}

void CKivScheduleXml::ExchangeFieldOf(CKivSchedulePlaylist& playlist, const FieldStep& step)
{
    switch (step.id) {
    case FieldShuffle:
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
            playlist.m_contents.push_back(content);
            break;
        }
        for (CKivScheduleContent* content : playlist.m_contents) {
            if (!content)
                continue;
            ExchangeContent(*content, step.mode, false);
            AppendWritten(step.parent, 5, content->m_nNodeId);
        }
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
        if (step.ParentIs("content"))
            ExchangeInt64(content.m_nDuration, *step.value, step.mode);
        break;
    case FieldFile:
        ExchangeFile(content.m_file, step.mode);
        if (step.mode == ModeWrite)
            AppendWritten(step.parent, 6, content.m_file.m_nNodeId);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivFileItem& file, const FieldStep& step)
{
    switch (step.id) {
    case FieldFileId:
        if (step.mode == ModeWrite && file.m_strFileID.isEmpty())
            CreateGuid(file.m_strFileID);
        ExchangeText(file.m_strFileID, *step.value, step.mode);
        break;
    case FieldFileName: {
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
    case FieldWeekday: ExchangeText(control.m_strWeekdays, *step.value, step.mode); break;
    case FieldStartTime: ExchangeTime(control.m_nStartTime, *step.value, step.mode); break;
    case FieldDuration: ExchangeInt64(control.m_nDuration, *step.value, step.mode); break;
    case FieldControlItem:
        ExchangeControlItem(control.m_controlItem, step.mode);
        if (step.mode == ModeWrite)
            AppendWritten(step.parent, 6, control.m_controlItem.m_nNodeId);
        break;
    default:
        break;
    }
}

void CKivScheduleXml::ExchangeFieldOf(CKivControlItem& item, const FieldStep& step)
{
    if (step.id != FieldInputSource)
        return;
    const QString type = QStringLiteral("type");
    const QString* attribute = step.element.FindAttribute(type);
    if (!attribute)
        return;
    if (step.mode == ModeRead)
        item.SetInputSource(*attribute);
    else
        step.element.SetAttribute(type, item.GetInputSource());
}

void CKivScheduleXml::ExchangeFieldOf(OnOffTimerInfo& timer, const FieldStep& step)
{
    if (step.id != FieldTime)
        return;
    if (step.mode == ModeRead)
        timer.m_bUse = 1;
    ExchangeTime(step.on ? timer.m_nOnTime : timer.m_nOffTime, *step.value, step.mode);
}
