// The media files of a content: collecting, copying and sending them.
#include "KivContent.h"

#include <QFile>
#include <QPainter>
#include <QTransform>
#include "KivElement.h"
#include "KivMediaWalk.h"
#include "KivStoredPath.h"
#include "platform/KivImageFile.h"

int CKivContent::ReloadFileItem(bool exportFlag, const QString& exportFolder, CKivContentExportState* state,
                                KivMediaFailure* failure)
{
    // The mode fixes what the walk does with the files; the export folder and state are handed
    // over in both modes and must be set before Run.
    CKivMediaWalk walk(*this, exportFlag ? CKivMediaWalk::Mode::Export : CKivMediaWalk::Mode::LocalSave);
    walk.SetExport(exportFolder, state);
    const int result = walk.Run();
    // Read after Run, because the reason belongs to that walk.
    if (failure)
        *failure = walk.Failure();
    return result;
}

int CKivContent::SendFileItems(CKivContentSender& sender, bool send, const QString& remoteName,
                               const QString& remoteFolder, int& count, std::int64_t& total)
{
    // Counting and sending share one walk, so the count covers the same zones and pages as the
    // send that follows.
    CKivMediaWalk walk(*this, send ? CKivMediaWalk::Mode::Send : CKivMediaWalk::Mode::Count);
    walk.SetPublish(&sender, remoteName, remoteFolder, &count, &total);
    return walk.Run();
}

bool CKivContent::FindFileItem(const QString& name) const
{
    // Folders are ignored, so files of the same name from two folders count as one; null items are
    // skipped.
    return std::any_of(m_fileItems.begin(), m_fileItems.end(), [&](const auto& item) {
        return item && StoredFileName(item->GetFilePath()).compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool CKivContent::SaveImageVariants(const QImage& bitmap, QString& path, int n, const RECT& zone) const
{
    const QString folder = path.left(path.size() - StoredFileName(path).size());
    if (n > 0)
        path = folder + QString::number(n) + QLatin1Char('_') + StoredFileName(path);
    // The name is taken after path got its prefix: for n = 2, a.png gives 2_a.png and
    // 90_2_2_a.png.
    const QString turned = folder + QStringLiteral("90_%1_%2").arg(n).arg(StoredFileName(path));
    // Removal comes before the null check, so a null bitmap also leaves no older picture behind.
    QFile::remove(path);
    if (IsPortrait())
        QFile::remove(turned);
    if (bitmap.isNull())
        return false;
    // A bitmap built at the zone's size is written as it is.
    QImage scaled = bitmap.size() == QSize(zone.Width(), zone.Height()) ? bitmap
                                                                         : CreateZoneBitmap(zone.Width(), zone.Height());
    // Without a zone bitmap the picture is written at its own size.
    if (scaled.isNull()) {
        scaled = bitmap;
    } else if (scaled.cacheKey() != bitmap.cacheKey()) {
        // A shared copy has the same cache key and skips this; a new bitmap gets the picture
        // stretched over its whole area, whatever its proportions.
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(scaled.rect(), bitmap);
    }
    // Scaled pictures are written at the compression common PNG encoders use by default, well faster
    // than the densest for files about as small.
    constexpr int kScaledQuality = 70;
    bool written = KivSavePng(scaled, path, kScaledQuality) != 0;
    // The save stands before "&& written", so the turned copy is tried even when the first picture
    // failed.
    if (IsPortrait())
        written = KivSavePng(scaled.transformed(QTransform().rotate(270.0)), turned, kScaledQuality) != 0 && written;
    return written;
}
