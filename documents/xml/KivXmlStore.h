#pragma once
// The XML store of the application: the template registry, the document
// through which both templates are loaded, and the ids of the two template
// document nodes. The application object owns one; tests make their own.
#include "KivXmlDoc.h"
#include "KivXmlTemplates.h"

class CKivXmlStore {
public:
    CKivXmlStore() = default;
    ~CKivXmlStore();
    CKivXmlStore(const CKivXmlStore&) = delete;
    CKivXmlStore& operator=(const CKivXmlStore&) = delete;

    // Start-up: parses the content template and then the schedule template
    // of the application state (KivApp()). Returns the first failure; a
    // template that failed keeps the id -1.
    HRESULT LoadTemplates();
    // Shut-down: deletes both template trees and empties the name lists.
    void FreeTemplates();

    CKivXmlTemplateRegistry m_templates; // first: current before any load
    CKivXmlDoc m_xmlDoc;
    int m_nContentTemplateDoc = -1;
    int m_nScheduleTemplateDoc = -1;
};
