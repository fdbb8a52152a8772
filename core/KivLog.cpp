/*
 * Appends one line per call, opening and closing the file each time. The path is built by the
 * first line that needs it and kept under the mutex until ResetPath clears it.
 */
#include "KivLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <QString>
#include "KivFolders.h"

namespace {

std::mutex g_logMutex; // one line at a time, so lines of two threads never interleave
QByteArray g_logPath;

QByteArray AsctimeNow()
{
    // Runs before the mutex is taken, hence the _r calls, which use the caller's buffers.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return {};
    char buffer[256] = {};
    if (!asctime_r(&local, buffer))
        return {};
    QByteArray text(buffer);
    // asctime ends its text with a newline, which would split the log line.
    if (!text.isEmpty() && (text.endsWith('\n') || text.endsWith(' ')))
        text.chop(1);
    return text;
}

} // namespace

void WriteLog(const char* message)
{
    const QByteArray time = AsctimeNow();
    std::lock_guard lock(g_logMutex);
    if (g_logPath.isEmpty()) {
        const QString temp = GetDocumentsTempFolder();
        // The path stays empty, so the next line tries again.
        if (temp.isEmpty())
            return;
        g_logPath = (temp + QStringLiteral("/Brenwick.log")).toLocal8Bit();
    }
    std::FILE* file = std::fopen(g_logPath.constData(), "a+");
    if (!file)
        return;
    if (time.isEmpty())
        std::fprintf(file, "%s\n", message ? message : "");
    else
        std::fprintf(file, "[%s] %s\n", time.constData(), message ? message : "");
    std::fclose(file);
}

void WriteLog(const QByteArray& message)
{
    // The text ends at the first zero byte.
    WriteLog(message.constData());
}

namespace KivLog {
void ResetPath()
{
    std::lock_guard lock(g_logMutex);
    g_logPath.clear();
}
} // namespace KivLog
