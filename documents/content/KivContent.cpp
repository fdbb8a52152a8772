/*
 * Loads a content by parsing its file into the exchange object, copying the data into the members
 * and pages, grouping the zones and then dropping the tree.
 */
#include "KivContent.h"

CKivContent::CKivContent(KivGuidSource createGuid)
    : m_xml(std::make_unique<CKivContentXml>(std::move(createGuid)))
{
}

CKivContent::~CKivContent()
{
    m_fileItems.clear();
    m_preview = QImage();
    m_xml.reset();
    m_canvas.Free();
}

HRESULT CKivContent::Load(const QString& path, bool skipBitmaps)
{
    m_strFilePath = path;
    const HRESULT hr = m_xml->LoadFile(path);
    if (FAILED(hr))
        return hr;
    m_xml->ExchangeData(this, CKivContentXml::ModeRead);
    m_localPage.BuildZones();
    if (!skipBitmaps)
        m_localPage.UpdateZoneActiveFlags();
    // Safe only after ModeRead has copied the data; the id becomes -1 so that it no longer names
    // the deleted node.
    m_xml->DeleteNode(m_xml->m_nFileRootId, false);
    m_xml->m_nFileRootId = -1;
    return hr;
}

void CKivContent::AddFileItem(std::unique_ptr<CKivFileItem> item)
{
    if (item)
        m_fileItems.push_back(std::move(item));
}
