// Saving, exporting and publishing a content.
#include "KivContent.h"

#include <QFile>
#include "KivContentExportState.h"
#include "KivContentLog.h"
#include "KivContentSender.h"
#include "KivStoredPath.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"

namespace {
constexpr int kGeneratedType = 3;
constexpr int kUnreadable = 101;

QString FolderOf(const QString& path)
{
    // Takes off the name and the separator: "/usb/a.lfd" gives "/usb". A bare "a.lfd" would give
    // -1, which is raised to 0 for an empty folder.
    return path.left(std::max<qsizetype>(path.size() - StoredFileName(path).size() - 1, 0));
}
} // namespace

HRESULT CKivContent::WriteContent(const QString& path, bool omitPath)
{
    // Must come before WriteXML, which writes the element m_nNodeId of the tree that this exchange
    // fills.
    m_xml->ExchangeData(this, CKivContentXml::ModeWrite);
    const HRESULT hr = m_xml->WriteXML(path, m_nNodeId, omitPath);
    // The element list is emptied whether or not the write succeeded, so each caller runs
    // RePopulateEleVector before it writes.
    m_localPage.ClearElementList();
    return hr;
}

HRESULT CKivContent::SaveAsTemplate(const QString& path)
{
    if (path.isEmpty())
        return 1;
    // The canvas is drawn before the media walk and kept through it; SavePNG needs it at the end.
    GeneratePNG();
    if (ReloadFileItem(false, QString(), nullptr) == 0) {
        m_canvas.Free();
        return E_FAIL;
    }
    m_localPage.RePopulateEleVector();
    const HRESULT hr = WriteContent(path, false);
    // The canvas is freed here because the failure path skips SavePNG, which otherwise does it.
    if (FAILED(hr))
        m_canvas.Free();
    else
        SavePNG(path);
    return hr;
}

HRESULT CKivContent::Export(const QString& path, CKivContentExportState& state)
{
    // Cancelling is asked for between the steps, so a step that has begun runs on until it returns
    // or notices the flag itself.
    if (state.IsCancelled())
        return kExportCancelled;
    WriteLog("Calling GeneratePNG.");
    GeneratePNG();
    if (state.IsCancelled())
        return kExportCancelled;
    WriteLog("Calling ReloadFileItem.");
    KivMediaFailure failure = KivMediaFailure::None;
    if (ReloadFileItem(true, FolderOf(path), &state, &failure) == 0 || state.IsCancelled()) {
        m_canvas.Free();
        // A cancel outranks any other reason: a copy stopped by the user reports kExportCancelled,
        // not a copy failure.
        if (state.IsCancelled() || failure == KivMediaFailure::Cancelled)
            return kExportCancelled;
        return failure == KivMediaFailure::Unreadable ? kExportMediaUnreadable : kExportCopyFailed;
    }
    WriteLog("Calling SavePNG.");
    SavePNG(path);
    if (state.IsCancelled())
        return kExportCancelled;
    WriteLog("Calling RePopulateEleVector.");
    m_localPage.RePopulateEleVector();
    WriteLog("Calling ExchangeData.");
    WriteLog("Calling WriteXML.");
    // Unlike SaveAsTemplate, this passes true for omitPath.
    return WriteContent(path, true);
}

int CKivContent::PublishToDisplay(CKivContentSender& sender, bool send, int& count, std::int64_t& total,
                                  const QString& remoteName, const QString& workingPath, const QString& remoteFolder)
{
    GeneratePNG();
    QString picture = m_strFilePath + QStringLiteral(".png");
    // A picture already beside the content's file is sent as it is; otherwise the canvas is saved
    // next to workingPath.
    if (FileExists(picture)) {
        LogContentPath("Template thumb already present: %s", picture);
    } else {
        LogContentPath("Generating thumb for template: %s", workingPath);
        picture = workingPath;
        bool done = false;
        // SaveThumb appends ".png" to picture, so this removes that file and not workingPath.
        // MeasureSentFile then has no half-written picture to accept.
        if (SaveThumb(picture, &done) != 0 || !done)
            QFile::remove(picture);
        WriteLog("Thumb generated.");
    }
    const std::int64_t size = MeasureSentFile(sender, picture, picture);
    if (size < 0)
        return 0;
    int result = CountOrSendFile(sender, send, {picture, kGeneratedType, QString(), size, picture}, remoteFolder,
                                 remoteName, count, total);
    // Only 1 lets the publish go on from the picture to the media and then to the .lfd; other
    // results are handed to the caller unchanged.
    if (result != 1)
        return result;
    result = SendFileItems(sender, send, remoteName, remoteFolder, count, total);
    if (result != 1)
        return result;
    // Refills the element list, which the previous write has cleared.
    m_localPage.RePopulateEleVector();
    const QString written = workingPath + QStringLiteral(".tmp");
    // An older .tmp goes first, so that a failed write cannot lead to sending its stale content.
    QFile::remove(written);
    WriteContent(written, true);
    // The type source is the name without ".tmp", so the display stores the file under its real
    // name.
    result = SendFile(sender, total, send, count, remoteName, written, remoteFolder, StoredFileName(workingPath));
    QFile::remove(written);
    m_canvas.Free();
    return result;
}

int CKivContent::SendFile(CKivContentSender& sender, std::int64_t& total, bool send, int& count,
                          const QString& remoteName, const QString& localPath, const QString& remoteFolder,
                          const QString& typeSource)
{
    const std::int64_t size = MeasureSentFile(sender, localPath, localPath);
    if (size < 0)
        return 0;
    // The agent is asked for a type only when sending; a count passes 0 instead.
    const int type = send ? sender.GetAgentFileType(typeSource) : 0;
    const int result = CountOrSendFile(sender, send, {localPath, type, typeSource, size, localPath}, remoteFolder,
                                       remoteName, count, total);
    if (result != 1)
        QFile::remove(localPath);
    return result;
}
