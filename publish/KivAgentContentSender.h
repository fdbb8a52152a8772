#pragma once
// A content's sending calls made over the display agent client of the
// publish worker. Used on the publish worker's thread.
#include "KivAgentClient.h"
#include "documents/content/KivContentSender.h"

class CKivAgentContentSender : public CKivContentSender {
public:
    explicit CKivAgentContentSender(CKivAgentClient& client)
        : m_client(client)
    {
    }

    bool IsCancelled() const override { return m_client.m_publishProgress.m_cancelled != 0; }
    std::int64_t GetFileSize64(const QString& path) override { return ::GetFileSize64(path); }
    void LogFileNotFound(const QString& path) override { ::LogFileNotFound(path); }
    void SetErrorCode(int code) override { m_client.m_errorCode = code; }
    int GetAgentFileType(const QString& name) override { return ::GetAgentFileType(name); }
    int SendFile(const QString& remoteFolder, const QString& remoteName, const QString& path, int type,
                 std::int64_t size, int resendMs, bool* declined, const QString& name) override;

private:
    CKivAgentClient& m_client;
};
