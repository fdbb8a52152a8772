/*
 * Loads and frees the two template trees through one document, with this store's own registry
 * installed while it does so.
 */
#include "KivXmlStore.h"

CKivXmlStore::~CKivXmlStore()
{
    FreeTemplates();
}

HRESULT CKivXmlStore::LoadTemplates(const QByteArray& contentXml, const QByteArray& scheduleXml)
{
    const CKivXmlTemplatesInstall own(m_templates);
    const HRESULT content = m_xmlDoc.LoadTemplate(contentXml);
    m_nContentTemplateDoc = m_xmlDoc.m_nTemplateRootId;
    const HRESULT schedule = m_xmlDoc.LoadTemplate(scheduleXml);
    m_nScheduleTemplateDoc = m_xmlDoc.m_nTemplateRootId;
    return FAILED(content) ? content : schedule;
}

void CKivXmlStore::FreeTemplates()
{
    const CKivXmlTemplatesInstall own(m_templates);
    m_xmlDoc.DeleteNode(m_nContentTemplateDoc, true);
    m_xmlDoc.DeleteNode(m_nScheduleTemplateDoc, true);
    // Reset so that a later call, such as the destructor's, does not name the deleted trees again.
    m_nContentTemplateDoc = -1;
    m_nScheduleTemplateDoc = -1;
    m_templates.ClearNames();
}
