#pragma once
// The XML store of the application: the template registry, the document
// through which both templates are loaded, and the ids of the two template
// document nodes. The application object owns one and installs its registry
// for its lifetime (CKivXmlTemplatesInstall); tests make their own.
#include <QByteArray>
#include "KivXmlDoc.h"
#include "KivXmlTemplates.h"

class CKivXmlStore {
public:
    CKivXmlStore() = default;
    ~CKivXmlStore();
    CKivXmlStore(const CKivXmlStore&) = delete;
    CKivXmlStore& operator=(const CKivXmlStore&) = delete;

    // Start-up: parses the content template and then the schedule template
    // text into m_templates, whichever registry is installed. Returns the
    // first failure; a template that failed keeps the id -1.
    HRESULT LoadTemplates(const QByteArray& contentXml, const QByteArray& scheduleXml);
    // Shut-down: deletes both template trees from m_templates and empties
    // its name lists.
    void FreeTemplates();

    CKivXmlTemplateRegistry m_templates;
    CKivXmlDoc m_xmlDoc;
    int m_nContentTemplateDoc = -1;
    int m_nScheduleTemplateDoc = -1;
};
