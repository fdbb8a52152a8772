#pragma once
// The exchange of a content with the XML tree of its .lfd file: reading
// fills the content, its pages, their elements and its file items from a
// file loaded into this document, storing media paths without opening them; writing builds a new tree for the content
// out of copies of the content template's prototypes, which
// CKivXmlDoc::WriteXML then writes and deletes.
//
// Used by one thread at a time, the one that loads or saves the content.
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <variant>
#include <QString>
#include "documents/xml/KivValueExchange.h"
#include "documents/xml/KivXmlDoc.h"
#include "platform/KivTypes.h"

class CKivContent;
class CKivPage;
class CKivElement;
class CKivFileItem;
class CKivText;

// The model object whose members one node's children exchange.
using KivContentObject = std::variant<CKivContent*, CKivPage*, CKivElement*, CKivFileItem*>;
// Sets its text to a new GUID text.
using KivGuidSource = std::function<void(QString&)>;

// The attributes of a FileItem node.
std::pair<QString, QString> MakeFileIdAttribute(const QString& value);
std::pair<QString, QString> MakeFileHashAttribute(const QString& value);
std::pair<QString, QString> MakeFileSizeAttribute(const QString& value);

class CKivContentXml : public CKivXmlDoc {
public:
    static constexpr int ModeRead = KIV_EXCHANGE_READ;
    static constexpr int ModeWrite = KIV_EXCHANGE_WRITE;

    // How a field finds its value.
    static constexpr int KindPlain = 0;     // the node's own text
    static constexpr int KindContainer = 1; // no value: the exchange descends
    static constexpr int KindKeyed = 2;     // the first KeyFrame child that holds one

    // The left, top, right and bottom of an element with its width and height.
    struct ElementRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
    };

    explicit CKivContentXml(KivGuidSource createGuid = CreateGuidString);
    ~CKivContentXml() override;

    // Reads the content from the loaded file's first Content element
    // (ModeRead), or builds the tree of the content from the template
    // (ModeWrite; the root's id goes to the content's node id). Nothing for
    // a null content or another mode.
    void ExchangeData(CKivContent* content, int mode);

    // One Page. Reading takes node, the Page element being walked; writing
    // makes the page from the global or local prototype (node unused) and
    // leaves appending it to the caller.
    void ExchangePage(CKivPage* page, int mode, bool isGlobal, CKivXmlNode* node = nullptr);
    // One Element, likewise. Reading may replace the object with one of the
    // kind that node names.
    void ExchangeElement(std::unique_ptr<CKivElement>& element, int mode, CKivXmlNode* node = nullptr);
    // One FileItem, likewise.
    void ExchangeFileItem(CKivFileItem* item, int mode, CKivXmlNode* node = nullptr);

    // One child of a Content, Page or Element node (owner), or a FileItem
    // node itself (no owner), against target. A field is applied only in
    // the owner its table names, and only to an object of its kind.
    void ExchangeField(KivContentObject target, CKivXmlNode& child, CKivXmlNode* owner, int fieldId, int mode);

    // The value text of the property's first KeyFrame child that holds a value; null when none.
    static QString* GetKeyFrameValue(CKivXmlNode& property);

    // Replaces element with a new one of the kind node's type attribute
    // names ("Image", "Video", "Text", "InputSource"). True, changing
    // nothing, without a type attribute; false for any other word.
    bool CreateElementByType(const CKivXmlNode& node, std::unique_ptr<CKivElement>& element);

    // The field tables: id by name, kind by id.
    const std::map<QString, int>& FieldIds() const { return m_fieldIds; }
    const std::map<int, int>& FieldKinds() const { return m_fieldKinds; }

private:
    struct FieldStep {
        CKivXmlNode& child;
        int id;
        int mode;
        QString* value; // null for a container
    };

    CKivXmlNode* MakeFromPrototype(const char* name, const char* t, int& nodeId);
    // Reading: node itself, its id into nodeId. Writing: a copy of the prototype.
    CKivXmlNode* OpenNode(CKivXmlNode* node, int mode, const char* name, const char* t, int& nodeId);
    void ExchangeChildren(KivContentObject target, CKivXmlNode& node, int mode);
    void AppendIndented(CKivXmlNode& parent, int tabs, int childId);
    void ReadPageField(CKivContent& content, CKivXmlNode& page);
    void ReadFileItems(CKivContent& content, CKivXmlNode& fileItems);
    void WriteFileItems(CKivContent& content, CKivXmlNode& fileItems);
    void ReadElementField(CKivPage& page, CKivXmlNode& node);
    void WriteElements(CKivPage& page, CKivXmlNode& pageNode);
    void ReadElement(std::unique_ptr<CKivElement>& element, CKivXmlNode& node);
    int WriteElement(CKivElement& element);

    void ExchangeFieldOf(CKivContent& content, const FieldStep& step);
    void ExchangeFieldOf(CKivPage& page, const FieldStep& step);
    void ExchangeFieldOf(CKivElement& element, const FieldStep& step);
    void ExchangeFieldOf(CKivFileItem& item, const FieldStep& step);
    void ExchangeKindField(CKivElement& element, const FieldStep& step);
    void ExchangeTextField(CKivText& text, const FieldStep& step);

    std::map<QString, int> m_fieldIds;
    std::map<int, int> m_fieldKinds;

public:
    // The element being exchanged: its type word, clip and rectangle.
    QString m_elementType = QStringLiteral("Image");
    RECT m_clipRect;
    ElementRect m_elementRect;

private:
    KivGuidSource m_createGuid;
};
