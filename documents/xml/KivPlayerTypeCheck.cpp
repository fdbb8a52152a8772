/*
 * Loads an XML file and walks its tree depth first, passing an inside-PlayerType flag down each
 * branch and keeping a found flag once the text matches.
 */
#include "KivPlayerTypeCheck.h"

#include "KivXmlDoc.h"
#include "platform/KivXmlDom.h"

bool CKivPlayerTypeCheck::CheckPlayerType(const QString& path)
{
    // Both results are cleared first, so a record can be used again and a failed load leaves no
    // earlier match behind.
    m_bInPlayerType = false;
    m_bFound = false;
    if (path.isEmpty())
        return false;
    // The parser's default setting: white space between elements is dropped.
    CKivDomDocument dom;
    if (!dom.Load(path, false))
        return false;
    FindPlayerTypeNode(dom.DocumentNode());
    m_bInPlayerType = false;
    return m_bFound;
}

void CKivPlayerTypeCheck::FindPlayerTypeNode(const CKivDomNode& node)
{
    const KivDomNodeType type = node.NodeType();
    if (type == KivDomNodeType::Comment || type == KivDomNodeType::ProcessingInstruction)
        return;
    // Restored on the way out, so text at any depth below PlayerType counts but text in its later
    // siblings does not.
    const bool wasInside = m_bInPlayerType;
    if (type == KivDomNodeType::Element && node.NodeName() == QLatin1String("PlayerType"))
        m_bInPlayerType = true;
    if (m_bInPlayerType && type == KivDomNodeType::Text && node.NodeValue() == QStringView(KIV_PLAYER_TYPE_WORD))
        m_bFound = true;
    for (const CKivDomNode& child : node.ChildNodes())
        FindPlayerTypeNode(child);
    m_bInPlayerType = wasInside;
}

bool CheckPlayerType(const QString& path)
{
    CKivPlayerTypeCheck check;
    return check.CheckPlayerType(path);
}
