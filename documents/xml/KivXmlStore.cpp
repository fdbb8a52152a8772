#include "KivXmlStore.h"

CKivXmlStore::~CKivXmlStore()
{
    FreeTemplates();
}

HRESULT CKivXmlStore::LoadTemplates()
{
    const HRESULT content = m_xmlDoc.Load(true, nullptr, QString(), true, false);
    m_nContentTemplateDoc = m_xmlDoc.m_nTemplateRootId;
    const HRESULT schedule = m_xmlDoc.Load(true, nullptr, QString(), false, false);
    m_nScheduleTemplateDoc = m_xmlDoc.m_nTemplateRootId;
    return FAILED(content) ? content : schedule;
}

void CKivXmlStore::FreeTemplates()
{
    m_xmlDoc.DeleteNode(m_nContentTemplateDoc, true);
    m_xmlDoc.DeleteNode(m_nScheduleTemplateDoc, true);
    m_nContentTemplateDoc = -1;
    m_nScheduleTemplateDoc = -1;
    m_templates.ClearNames();
}
