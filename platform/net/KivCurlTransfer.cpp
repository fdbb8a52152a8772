// The libcurl transfer of a download, exported to the platform layer.
#include <chrono>
#include <memory>
#include <mutex>
#include <QFile>
#include <curl/curl.h>
#include "platform/KivNetModule.h"

namespace {

using Clock = std::chrono::steady_clock;

// The buffer size asked of libcurl, which bounds how much one WriteBytes call gets and so how
// often the file is written.
constexpr long kBufferSize = 512 * 1024;

// Lets the unique_ptr end the handle on each return of KivNetModuleTransfer; it is not called for
// a null handle.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The state the transfer callbacks share.
struct Transfer {
    std::FILE* file = nullptr;
    const KivDownloadOptions* options = nullptr;
    const KivDownloadProgress* progress = nullptr;
    std::int64_t received = 0;
    // Starts when the transfer is made, so time spent before the first byte counts towards the
    // stall limit too.
    Clock::time_point lastByte = Clock::now();
    bool cancelled = false;
    bool stalled = false;
    bool tooLong = false;
};

// libcurl takes a result other than the block's length as a write error and ends the transfer. The
// size is tested before writing: with 1000 bytes expected and 900 received, a block of 200 is
// dropped whole and received stays at 900. A negative expectedSize turns the test off.
size_t WriteBytes(char* bytes, size_t size, size_t count, void* data)
{
    auto* transfer = static_cast<Transfer*>(data);
    const size_t length = size * count;
    const std::int64_t expected = transfer->options->expectedSize;
    if (expected >= 0 && transfer->received + std::int64_t(length) > expected) {
        transfer->tooLong = true;
        return 0;
    }
    if (std::fwrite(bytes, 1, length, transfer->file) != length)
        return 0;
    transfer->received += std::int64_t(length);
    transfer->lastByte = Clock::now();
    return length;
}

// libcurl calls this also while no bytes arrive, which is how a cancel or a stall is noticed on a
// silent connection. A nonzero result aborts the transfer.
int OnTransferInfo(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(data);
    if (*transfer->progress && !(*transfer->progress)(transfer->received)) {
        transfer->cancelled = true;
        return 1;
    }
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer->lastByte);
    if (idle.count() > transfer->options->stallTimeoutMs) {
        transfer->stalled = true;
        return 1;
    }
    return 0;
}

bool SetOptions(CURL* curl, const QByteArray& url, const QByteArray& caFile, Transfer& transfer)
{
    const KivDownloadOptions& options = *transfer.options;
    // One refused option fails the whole setup, so no transfer runs with part of the settings.
    // FAILONERROR keeps a server's error page out of the file, and OnTransferInfo is called only
    // because NOPROGRESS is 0. libcurl copies the strings but keeps the pointer to transfer, which
    // must outlive curl_easy_perform.
    return curl_easy_setopt(curl, CURLOPT_URL, url.constData()) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && (caFile.isEmpty() || curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData()) == CURLE_OK)
        && curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs)) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBytes) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo) == CURLE_OK
        && curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
}

} // namespace

// The caller keeps ownership of file, which is flushed on success and left open on every return.
extern "C" __attribute__((visibility("default"))) KivDownloadResult KivNetModuleTransfer(
    const QString& url, const KivDownloadOptions& options, const KivDownloadProgress& progress, std::FILE* file,
    QString* error)
{
    static std::once_flag once;
    // Global setup must happen once before handles are made; call_once makes a second thread wait
    // until it is complete.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    Transfer transfer{file, &options, &progress};
    if (!curl || !SetOptions(curl.get(), url.toUtf8(), QFile::encodeName(options.caFile), transfer)) {
        KivSetDownloadError(error, QStringLiteral("The download could not be set up."));
        return KivDownloadResult::Failed;
    }
    const CURLcode code = curl_easy_perform(curl.get());
    // The callbacks' flags are read before the code, because libcurl reports a cancel and a stall
    // as the same abort, and a block too many as a plain write error.
    if (transfer.cancelled)
        return KivDownloadResult::Cancelled;
    // The second half catches a transfer libcurl calls complete that came up short, such as 990
    // bytes of 1000.
    if (transfer.tooLong || (code == CURLE_OK && options.expectedSize >= 0 && transfer.received != options.expectedSize)) {
        KivSetDownloadError(error, QStringLiteral("Received %1 bytes, expected %2.").arg(transfer.received).arg(options.expectedSize));
        return KivDownloadResult::WrongSize;
    }
    if (transfer.stalled) {
        KivSetDownloadError(error, QStringLiteral("No bytes came for %1 ms.").arg(options.stallTimeoutMs));
        return KivDownloadResult::Failed;
    }
    if (code != CURLE_OK) {
        KivSetDownloadError(error, QString::fromUtf8(curl_easy_strerror(code)));
        return KivDownloadResult::Failed;
    }
    // fwrite may leave bytes in the stream's buffer, so a full disk can show up only here.
    if (std::fflush(file) != 0) {
        KivSetDownloadError(error, QStringLiteral("The file could not be written."));
        return KivDownloadResult::Failed;
    }
    return KivDownloadResult::Done;
}

