#pragma once
// The application object: start-up, shut-down and the shared state it
// owns for the life of the program. UI thread only.
#include <memory>
#include "core/KivAppState.h"
#include "KivSingleInstance.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"

class CKivMainWnd;

class CKivStudioApp {
public:
    CKivStudioApp();
    ~CKivStudioApp();
    CKivStudioApp(const CKivStudioApp&) = delete;
    CKivStudioApp& operator=(const CKivStudioApp&) = delete;

    // Start-up; false when another start of this user runs (it has been
    // asked to show its frame) and this one should end with no window.
    bool InitInstance();
    // Shut-down; the exit code.
    int ExitInstance();

    CKivMainWnd* GetMainWnd() const { return m_pMainWnd.get(); }

    CKivAppState m_state;
    CKivXmlStore m_xmlStore;

private:
    CKivAppStateInstall m_stateInstall{m_state};
    CKivXmlTemplatesInstall m_templatesInstall{m_xmlStore.m_templates};
    void LoadTemplates();
    void RaiseMainWnd();
    void StartFirstRun();

    CKivSingleInstance m_instance;

public:
    CKivTemplateThumbScanner m_thumbScanner{m_state}; // outlives the frame that starts it

private:
    std::unique_ptr<CKivMainWnd> m_pMainWnd;
};
