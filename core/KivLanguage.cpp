/*
 * Chooses a language file, reads its texts into a table and looks them up by id. Load walks the
 * XML tree and files each element that TextIdOfElement accepts under its number, with a count of
 * how often it occurred. GetLangString asks that table first and turns to the built-in text when
 * the answer is empty.
 */
#include "KivLanguage.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include "KivAppState.h"
#include "KivStringTable.h"
#include "platform/KivShellFolders.h"

namespace {

// The id of an element named "ID_<decimal>", or -1.
int TextIdOfElement(const xmlChar* name)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (!text.startsWith(QLatin1String("ID_")))
        return -1;
    const QString digits = text.mid(3);
    bool ok = false;
    const uint id = digits.toUInt(&ok);
    // Turning the number back into text leaves one spelling for each id: "007" reads as 7, which
    // differs from "007", so it is refused.
    if (!ok || QString::number(id) != digits)
        return -1;
    // A number above the int range turns negative here, and Load skips it.
    return static_cast<int>(id);
}

QString LastChildValue(xmlNode* element)
{
    // Only the last child counts: an element holding "a", a nested element and "c" gives "c".
    if (!element->last)
        return {};
    // libxml2 returns a copy that the caller must free with xmlFree.
    std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(element->last), xmlFree);
    return content ? QString::fromUtf8(reinterpret_cast<const char*>(content.get())) : QString();
}

} // namespace

// LanguageFileFace and IsThaiLanguageFile compare with these exact spellings, so a name must
// change in all places together.
QString LanguageFileNameForId(int languageId)
{
    switch (languageId) {
    case 1: return QStringLiteral("Language_Arabic.xml");
    case 4: return QStringLiteral("Language_Chinese.xml");
    case 7: return QStringLiteral("Language_German.xml");
    case 10: return QStringLiteral("Language_Spanish.xml");
    case 12: return QStringLiteral("Language_French.xml");
    case 16: return QStringLiteral("Language_Italian.xml");
    case 17: return QStringLiteral("Language_Japanese.xml");
    case 18: return QStringLiteral("Language_Korean.xml");
    case 21: return QStringLiteral("Language_Polish.xml");
    case 22: return QStringLiteral("Language_Portugese.xml");
    case 25: return QStringLiteral("Language_Russian.xml");
    case 29: return QStringLiteral("Language_Swedish.xml");
    case 30: return QStringLiteral("Language_Thai.xml");
    case 31: return QStringLiteral("Language_Turkish.xml");
    case 34: return QStringLiteral("Language_Ukrainian.xml");
    case 63: return QStringLiteral("Language_Kazakhs.xml");
    default: return QStringLiteral("Language_English.xml");
    }
}

QString LanguageFileFace(const QString& fileName)
{
    if (fileName == QLatin1String("Language_Kazakhs.xml") || fileName == QLatin1String("Language_Ukrainian.xml"))
        return QStringLiteral("Arial");
    if (IsThaiLanguageFile(fileName))
        return QStringLiteral("Tahoma");
    return QStringLiteral("Malgun Gothic");
}

bool IsThaiLanguageFile(const QString& fileName)
{
    return fileName == QLatin1String("Language_Thai.xml");
}

QString GetLanguageFileName()
{
    return LanguageFileNameForId(KivLanguageId());
}

void CKivLanguage::Load()
{
    // Cleared before reading, so a failed load leaves no texts of an earlier file.
    m_entries.clear();
    const QString path = QDir(KivShellFolders::InstallFolder()).filePath(m_strFileName);
    // No network, no DTD, no entity expansion.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return;
    // Depth-first walk over every element.
    for (xmlNode* node = xmlDocGetRootElement(doc.get()); node;) {
        if (node->type == XML_ELEMENT_NODE) {
            const int id = TextIdOfElement(node->name);
            if (id >= 0) {
                Entry& entry = m_entries[id];
                // A repeated id overwrites the text, but its count of 2 makes Lookup refuse it.
                ++entry.count;
                entry.text = LastChildValue(node);
            }
        }
        // Only elements are entered. The child of an unexpanded entity reference is its
        // declaration, which is not part of the tree being walked.
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        // Climbs until a node has a next sibling: after b in a, with c following a, the walk goes
        // up to a and on to c. The root's parent is the document, not an element, so the climb
        // ends there with null.
        while (node && !node->next)
            node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
}

QString CKivLanguage::Lookup(int id) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd() || it->count != 1)
        return {};
    return it->text;
}

// An empty text in the file counts as missing, and a null language goes straight to the built-in
// table.
QString GetLangString(const CKivLanguage* language, int id)
{
    QString text = language ? language->Lookup(id) : QString();
    if (text.isEmpty())
        text = KivBuiltInString(id);
    return text;
}

QString GetLangString(int id)
{
    return GetLangString(KivApp().m_pLanguage.get(), id);
}
