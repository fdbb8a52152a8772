/*
 * Passes a download on to the transfer function of a module loaded at the first call. The pointer
 * is looked up once for the whole process, so after a failed load later calls go straight to the
 * error text and Failed.
 */
#include "KivNetModule.h"

#include <mutex>
#include "KivModule.h"

KivDownloadResult KivNetTransfer(const QString& url, const KivDownloadOptions& options,
                                 const KivDownloadProgress& progress, std::FILE* file, QString* error)
{
    static KivNetTransferFn transfer = nullptr;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        transfer = reinterpret_cast<KivNetTransferFn>(
            KivModuleSymbol(KivLoadModule("libkivnet.so"), "KivNetModuleTransfer"));
    });
    if (transfer)
        return transfer(url, options, progress, file, error);
    KivSetDownloadError(error, QStringLiteral("The network module does not load."));
    return KivDownloadResult::Failed;
}
