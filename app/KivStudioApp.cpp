/*
 * Brings the program up in InitInstance and takes it down in ExitInstance. Start-up first claims
 * the single-instance lock, then fills the shared state and shows the frame while a second thread
 * loads the XML templates; both meet before the start counts as done. Later starts reach
 * RaiseMainWnd through the callback given to Acquire.
 */
#include "KivStudioApp.h"

#include <thread>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "KivMainWnd.h"
#include "core/KivSettings.h"
#include "KivStartup.h"
#include "platform/KivXmlDom.h"

CKivStudioApp::CKivStudioApp() = default;

CKivStudioApp::~CKivStudioApp()
{
    m_pMainWnd.reset();
}

bool CKivStudioApp::InitInstance()
{
    if (!m_instance.Acquire([this] { RaiseMainWnd(); }))
        return false;
    m_state.m_b24HourClock = ClockFlagFromTimeFormat(QLocale::system().timeFormat(QLocale::LongFormat));
    DWORD location = 0;
    const bool read = ReadRegistryDword(QStringLiteral("Location"), &location);
    m_state.m_nLocation = LocationFromSetting(read, location);
    m_state.m_strTemplateFolder = GetTemplatesFolder();
    // The templates parse while the frame is built: nothing reads them before the step windows.
    KivXmlInit();
    // Until the join below, the two template texts and the XML store belong to this thread, so the
    // UI thread must leave them alone.
    std::jthread templates([this] { LoadTemplates(); });
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_state.m_fDpiScale = DpiScaleFor(screen ? screen->logicalDotsPerInchX() : 0);
    m_state.m_pLanguage->m_strFileName = GetLanguageFileName();
    m_state.m_pLanguage->Load();

    m_thumbScanner.m_strCacheFolder = CKivThumbnailCache::DefaultFolder();
    m_pMainWnd = std::make_unique<CKivMainWnd>(m_state, m_thumbScanner);
    m_state.m_pMainWnd = m_pMainWnd.get();
    m_pMainWnd->show();
    templates.join();
    m_state.m_bStarted = true;
    StartFirstRun();
    return true;
}

int CKivStudioApp::ExitInstance()
{
    m_xmlStore.FreeTemplates();
    m_state.ClearMediaFolderItems();
    // The frame goes while the state's frame pointer and language object still exist, so its
    // destructor can still use them.
    m_pMainWnd.reset();
    m_state.m_pMainWnd = nullptr;
    m_state.m_pLanguage.reset();
    return 0;
}

void CKivStudioApp::LoadTemplates()
{
    m_state.m_strContentTemplateXml = LoadTemplateText(1511);
    m_state.m_strScheduleTemplateXml = LoadTemplateText(1512);
    ParseTemplates(m_state, m_xmlStore);
}

void CKivStudioApp::StartFirstRun()
{
    DWORD tutorial = 0;
    if (!ReadRegistryDword(QStringLiteral("Tutorial"), &tutorial) || tutorial != 1)
        return;
    RegisterLfdFileIcon(GetDocumentsTempFolder() + QStringLiteral("/lfd_pc.ico"));
    m_state.m_bTutorialPending = true;
    // Back to 0, so the next start returns at the check above.
    WriteRegistryDword(QStringLiteral("Tutorial"), 0);
    PostMessage(m_pMainWnd.get(), WM_KIV_SHOW_TUTORIAL);
}

void CKivStudioApp::RaiseMainWnd()
{
    WriteLog("A second start asked for the main frame; it is raised.");
    // Acquire gets this callback before the frame exists, and ExitInstance destroys the frame
    // while m_instance still lives.
    if (!m_pMainWnd)
        return;
    // showNormal would shrink a maximised frame.
    if (m_pMainWnd->isMaximized())
        m_pMainWnd->showMaximized();
    else
        m_pMainWnd->showNormal();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
}
