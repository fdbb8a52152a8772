#pragma once
// The exchange of a schedule program with the XML tree of a .sch file:
// reading fills the program from a file loaded into this document, writing
// builds a new tree for the program out of copies of the schedule
// template's elements, which CKivXmlDoc::WriteXML then writes and deletes.
// The written tree is kept as its bytes: each copy is written, its values
// filled, as it is made.
//
// Used by one thread at a time, the one that owns the program.
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>
#include <map>
#include <QHash>
#include <variant>
#include <QString>
#include "documents/xml/KivValueText.h"
#include "documents/xml/KivValueExchange.h"
#include "documents/xml/KivXmlDoc.h"

class CKivScheduleProgram;
class CKivScheduleScreen;
class CKivFrame;
class CKivFrameSchedule;
class CKivSchedulePlaylist;
class CKivScheduleContent;
class CKivFileItem;
class CKivHWControl;
class CKivControlItem;
struct OnOffTimerInfo;
struct KivScheduleElementForm;

// The model object whose members one element's children exchange.
using KivScheduleObject = std::variant<CKivScheduleProgram*, CKivScheduleScreen*, CKivFrame*, CKivFrameSchedule*,
                                       CKivSchedulePlaylist*, CKivScheduleContent*, CKivFileItem*, CKivHWControl*,
                                       CKivControlItem*, OnOffTimerInfo*>;

class CKivScheduleXml : public CKivXmlDoc {
public:
    static constexpr int ModeRead = KIV_EXCHANGE_READ;
    static constexpr int ModeWrite = KIV_EXCHANGE_WRITE;

    // Field kinds: the value child's text, or an element that stands for an object.
    static constexpr int KindValue = 0;
    static constexpr int KindObject = 2;

    // createGuid makes the GUID text of each new id.
    explicit CKivScheduleXml(KivGuidMaker createGuid = CreateGuidString);
    ~CKivScheduleXml() override;

    // Reads the program from the loaded file (ModeRead; the linked timer
    // record is reset first) or builds the tree
    // of the program (ModeWrite; the root's id goes to the program's node
    // id). Nothing for a null program or another mode. The blocks, contents
    // and hardware controls that a read makes belong to the program.
    void ExchangeData(CKivScheduleProgram* program, int mode);

    // One child element of an element being exchanged with object. value is
    // the child's value text (the type attribute of an InputSource): the
    // text read, or the text to write, which starts as the template's; null
    // when the child has none.
    bool ExchangeField(KivScheduleObject object, const CKivXmlNode& element, const CKivXmlNode& parent, int fieldId,
                       int mode, bool on, QString* value);

    // Element exchangers. Reading takes the first untaken element of the
    // name in the loaded file; writing writes the element into the tree
    // being written, after the children of the template element it is
    // appended to (a line feed and tabs before it), or as the root of a new
    // written tree when no element is being written.
    void ExchangeScreen(CKivScheduleScreen& screen, int mode);
    void ExchangeFrame(CKivFrame& frame, int mode);
    void ExchangeFrameSchedule(CKivFrameSchedule& block, int mode);
    void ExchangePlaylist(CKivSchedulePlaylist& playlist, int mode);
    void ExchangeContent(CKivScheduleContent& content, int mode, bool isDefault);
    void ExchangeFile(CKivFileItem& file, int mode);
    void ExchangeHardwareControl(CKivHWControl& control, int mode);
    void ExchangeControlItem(CKivControlItem& item, int mode);
    void ExchangeTimer(OnOffTimerInfo& timer, int mode, bool on);
    // The block's weekday text; the element's id goes to its repeat node id.
    void ExchangeRepeat(CKivFrameSchedule& block, int mode);

private:
    QHash<QString, int> m_fieldIds;
    std::map<int, int> m_fieldKinds;

public:
    // Set by the owner to the use flag of its on/off timer before a write.
    int m_bWritePowerSchedules = 0;

private:
    KivGuidMaker m_fnCreateGuid;

    using ElementForm = KivScheduleElementForm;
    struct FieldStep {
        const CKivXmlNode& element;
        const CKivXmlNode& parent;
        int id;
        int mode;
        bool on;
        QString* value; // the element's value text; null when it has none
        bool ParentIs(const char* name) const;
    };
    // An attribute that a written element gets in place of the template's.
    struct WrittenAttribute {
        QString name;
        QString value;
    };

    void ExchangeElement(KivScheduleObject object, const ElementForm& form, int mode, int& nodeId, bool on = false,
                         const WrittenAttribute* attribute = nullptr);
    CKivXmlNode* TakeElementOf(const ElementForm& form, int& nodeId);
    void ReadChildren(KivScheduleObject object, const CKivXmlNode& element, bool on);
    // A template element as it is written: its attributes, each child's
    // field id (-1 for none), whether the field stands for an object and
    // whether the child itself is written, and the object children.
    struct WrittenChild {
        int fieldId;
        bool object;
        bool written;
    };
    struct WrittenForm {
        const CKivXmlNode* prototype = nullptr;
        CKivXmlAttributes attributes;
        std::vector<WrittenChild> children;
        std::vector<std::size_t> objectChildren;
    };
    const WrittenForm* FindWrittenForm(const ElementForm& form);
    void WriteIndent(int tabs);
    void WriteElement(KivScheduleObject object, const ElementForm& form, int& nodeId, bool on,
                      const WrittenAttribute* attribute);
    void WriteChildren(KivScheduleObject object, const WrittenForm& written, bool on);
    void WriteFilled(const CKivXmlNode& child, int fieldId, const QString* value);
    // The child's field id, -1 when its name is not a field.
    int FieldIdOf(const CKivXmlNode& child) const;
    bool IsObjectField(int fieldId) const;
    void CreateGuid(QString& text) const;

    void ExchangeFieldOf(CKivScheduleProgram& program, const FieldStep& step);
    void ExchangeFieldOf(CKivScheduleScreen& screen, const FieldStep& step);
    void ExchangeFieldOf(CKivFrame& frame, const FieldStep& step);
    void ExchangeFieldOf(CKivFrameSchedule& block, const FieldStep& step);
    void ExchangeFieldOf(CKivSchedulePlaylist& playlist, const FieldStep& step);
    void ExchangeFieldOf(CKivScheduleContent& content, const FieldStep& step);
    void ExchangeFieldOf(CKivFileItem& file, const FieldStep& step);
    void ExchangeFieldOf(CKivHWControl& control, const FieldStep& step);
    void ExchangeFieldOf(CKivControlItem& item, const FieldStep& step);
    void ExchangeFieldOf(OnOffTimerInfo& timer, const FieldStep& step);

    void ReadBackgroundMusic(CKivScheduleProgram& program, const CKivXmlNode& element);
    void ReadRepeat(CKivFrameSchedule& block, const CKivXmlNode& element);
    void ReadDirectContent(CKivFrameSchedule& block, const CKivXmlNode& frameSchedule);

    int m_nWriteDepth = 0; // how many written elements are open
    // Of the tree being written: the forms found, and per number of tabs
    // whether the template has that indent text (-1 not looked up yet).
    std::unordered_map<const ElementForm*, WrittenForm> m_writtenForms;
    std::array<std::int8_t, 8> m_indentsFound{};
    CKivScheduleProgram* m_pReading = nullptr; // the program a read is filling
};
