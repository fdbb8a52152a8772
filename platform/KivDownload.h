#pragma once
// Fetches one https address into a file with libcurl. Redirects are followed
// to https addresses only; the peer's certificate and host name are verified
// against the given CA file, else the system's store. The bytes go into a
// temporary file that is renamed onto the target only when the download is
// whole and of the expected size; on any failure neither file is left.
// Runs on the calling thread.
#include <cstdint>
#include <functional>
#include <QString>

struct KivDownloadOptions {
    QString caFile; // PEM certificates to trust; empty: the system's store
    std::int64_t expectedSize = -1; // the size the file must have; -1: any
    int connectTimeoutMs = 10000;
    int stallTimeoutMs = 30000; // no byte for this long fails the download
};

enum class KivDownloadResult { Done, Cancelled, Failed, WrongSize };

// Told the bytes received so far; false cancels the download.
using KivDownloadProgress = std::function<bool(std::int64_t received)>;

// error (optional) gets a line for the log on a failure.
KivDownloadResult KivDownloadFile(const QString& url, const QString& target, const QString& tempFile,
                                  const KivDownloadOptions& options, const KivDownloadProgress& progress,
                                  QString* error = nullptr);
