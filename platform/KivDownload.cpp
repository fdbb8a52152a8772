/*
 * Transfers into the temporary file, closes it, then renames it onto the target, going on to the
 * next step while the result is Done. Until the rename an existing target is left as it was, and
 * any other result removes the temporary file.
 */
#include "KivDownload.h"

#include <cstdio>
#include <memory>
#include <QFile>
#include "KivNetModule.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

KivDownloadResult KivDownloadFile(const QString& url, const QString& target, const QString& tempFile,
                                  const KivDownloadOptions& options, const KivDownloadProgress& progress,
                                  QString* error)
{
    QFile::remove(tempFile);
    KivDownloadResult result = KivDownloadResult::Failed;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QFile::encodeName(tempFile).constData(), "wb"));
        if (!file) {
            KivSetDownloadError(error, QStringLiteral("%1 cannot be written.").arg(tempFile));
            return KivDownloadResult::Failed;
        }
        result = KivNetTransfer(url, options, progress, file.get(), error);
        // Closing writes out what stdio still buffers, so a full disk may show up first here.
        // release keeps the deleter from closing the file twice. After a failed transfer the
        // deleter closes it at the end of the block.
        if (result == KivDownloadResult::Done && std::fclose(file.release()) != 0) {
            KivSetDownloadError(error, QStringLiteral("%1 cannot be written.").arg(tempFile));
            result = KivDownloadResult::Failed;
        }
    }
    // rename replaces an existing target in one step, but fails when the two paths lie on
    // different file systems.
    if (result == KivDownloadResult::Done
        && std::rename(QFile::encodeName(tempFile).constData(), QFile::encodeName(target).constData()) != 0) {
        KivSetDownloadError(error, QStringLiteral("%1 cannot be replaced.").arg(target));
        result = KivDownloadResult::Failed;
    }
    if (result != KivDownloadResult::Done)
        QFile::remove(tempFile);
    return result;
}
