/*
 * Handles one file of a content's publish in two passes that share one call: a counting pass that
 * adds up files and bytes, and a sending pass that hands the file to the sender. MeasureSentFile
 * obtains a size or records the failure.
 */
#include "KivContentSender.h"

#include "KivContentLog.h"

namespace {
constexpr int kResendMs = 1000;
constexpr int kUnreadable = 101;
} // namespace

int CountOrSendFile(CKivContentSender& sender, bool send, const KivSentFile& file, const QString& remoteFolder,
                    const QString& remoteName, int& count, std::int64_t& total)
{
    if (!send) {
        if (!file.logLine.isEmpty())
            LogContentPath("SIZE: %s", file.logLine);
        ++count;
        total += file.size;
        return 1;
    }
    if (!file.logLine.isEmpty())
        LogContentPath("SEND: %s", file.logLine);
    bool declined = false;
    const int result =
        sender.SendFile(remoteFolder, remoteName, file.path, file.type, file.size, kResendMs, &declined, file.name);
    if (result == 1)
        return 1;
    // A refusal with an error code ends as 1, so a caller that stops at other results goes on.
    if (!declined)
        return result;
    LogContentPath("Declined by the display: %s", file.name.isEmpty() ? file.path : file.name);
    return 1;
}

std::int64_t MeasureSentFile(CKivContentSender& sender, const QString& path, const QString& logPath)
{
    const std::int64_t size = sender.GetFileSize64(path);
    if (size >= 0)
        return size;
    sender.LogFileNotFound(logPath);
    sender.SetErrorCode(kUnreadable);
    return -1;
}
