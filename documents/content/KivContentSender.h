#pragma once
// What a content needs of the display agent client to send its files to
// one display. The publish worker owns the client and passes this in; it
// is used on the publish worker's thread.
#include <cstdint>
#include <QString>

class CKivContentSender {
public:
    virtual ~CKivContentSender() = default;

    // The publish cancel flag; set by the UI thread.
    virtual bool IsCancelled() const = 0;
    // The file's size; -1 when it cannot be read (waits while another program holds it).
    virtual std::int64_t GetFileSize64(const QString& path) = 0;
    virtual void LogFileNotFound(const QString& path) = 0;
    virtual void SetErrorCode(int code) = 0;
    // The agent's file type of a name by its extension; -1 when none.
    virtual int GetAgentFileType(const QString& name) = 0;
    // Sends path into remoteFolder "/" remoteName on the display, stored
    // there as name (its own file name when empty). 1 on success; 0 when
    // cancelled or a step failed; -1 when the display refused it, with
    // *declined set when it named an error code.
    virtual int SendFile(const QString& remoteFolder, const QString& remoteName, const QString& path, int type,
                         std::int64_t size, int resendMs, bool* declined, const QString& name) = 0;
};

// What one file of a content's publish is: its path, agent file type, the
// name the display stores it under (empty: its own), its size and the path
// its log line names (none: no line).
struct KivSentFile {
    QString path;
    int type = 0;
    QString name;
    std::int64_t size = 0;
    QString logLine;
};

// Counts the file (send false) or sends it into remoteFolder "/" remoteName.
// 1 when counted, sent, or declined by the display with an error code (then
// logged by name); else the failing send's result.
int CountOrSendFile(CKivContentSender& sender, bool send, const KivSentFile& file, const QString& remoteFolder,
                    const QString& remoteName, int& count, std::int64_t& total);
// The file's size; -1 after logging it as not found (logPath) and setting
// the error code 101.
std::int64_t MeasureSentFile(CKivContentSender& sender, const QString& path, const QString& logPath);
