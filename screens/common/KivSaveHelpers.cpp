/*
 * Chooses and checks the paths for saving, remembers dialog folders, and runs a save on a worker
 * under a modal spinner. CKivSaveRun::Run blocks its caller in the spinner's loop until Finish,
 * called from that loop, has joined the worker and sent the close.
 */
#include "KivSaveHelpers.h"

#include <QDir>
#include <QFileInfo>
#include "controls/KivCircularProgress.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "platform/KivDelay.h"
#include "platform/KivWindow.h"

QString MakeUniqueFileName(const QString& folder, const QString& base, const QString& extension)
{
    const QDir dir(folder);
    QString name = base;
    // With "Plan.x" and "Plan 1.x" present, the loop tries both, then finds "Plan 2.x" free and
    // returns it. Nothing is created, so the name is not reserved.
    for (int counter = 1; dir.exists(name + extension); ++counter)
        name = base + QStringLiteral(" %1").arg(counter);
    return name + extension;
}

QString WithExtension(const QString& path, const QString& extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString ConfirmSavePath(QWidget* parent, const QString& path, const QString& extension)
{
    const QString full = WithExtension(path, extension);
    // Tested with the extension added, so the question concerns the file that would really be
    // written.
    if (!QFileInfo::exists(full))
        return full;
    CKivMessageBox box(parent);
    box.SetMessage(GetLangString(4156), QString(), 4);
    return box.DoModal() == IDOK ? full : QString();
}

QString LastFolder(const QString& name, QString& setting)
{
    ReadSettingString(name, setting);
    const QDir dir(setting);
    // The empty test comes first because QDir takes an empty path as the current directory.
    if (!setting.isEmpty() && dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        return setting;
    return QString();
}

void RememberFolder(const QString& name, const QString& path, const QString& before)
{
    const QString folder = QFileInfo(path).path();
    if (folder != before)
        WriteSettingString(name, folder);
}

CKivSaveRun::CKivSaveRun(CKivCircularProgress& spinner) : m_spinner(spinner) {}

CKivSaveRun::~CKivSaveRun()
{
    // Destroying a std::thread that is still joinable would end the program.
    Join();
}

void CKivSaveRun::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CKivSaveRun::Run(QWidget* centreOn, std::function<void()> work)
{
    m_spinner.SetMessage(GetLangString(4154), 0, 0);
    m_spinner.SetCentreOn(centreOn);
    // An earlier worker must be joined first, as assigning over a joinable thread would also end
    // the program.
    Join();
    m_spinner.BeginRun();
    m_worker = std::thread(std::move(work));
    m_spinner.DoModal();
}

void CKivSaveRun::Saved(HRESULT result, const QString& savedText)
{
    if (result < 0)
        return;
    m_spinner.SetMessage(savedText, 1, 1);
    KivDelay::Sleep(100);
}

bool CKivSaveRun::Finish(QWidget* boxParent, HRESULT result)
{
    // This blocks the UI thread, so the worker must have no step left that waits for it.
    Join();
    if (result >= 0) {
        KivDelay::Sleep(1000);
    } else {
        m_spinner.SetOutOfSight(true);
        CKivMessageBox box(boxParent);
        box.SetMessage(GetLangString(4157), QString(), 0);
        box.DoModal();
    }
    SendMessage(&m_spinner, WM_CLOSE, 1, m_spinner.CurrentRun());
    KivDelay::Sleep(100);
    return result >= 0;
}
