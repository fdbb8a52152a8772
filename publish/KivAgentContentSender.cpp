/*
 * Joins the remote folder and name into one UTF-8 path of at most 259 bytes and returns the agent
 * client's result unchanged.
 */
#include "KivAgentContentSender.h"

int CKivAgentContentSender::SendFile(const QString& remoteFolder, const QString& remoteName, const QString& path,
                                     int type, std::int64_t size, int resendMs, bool* declined, const QString& name)
{
    char folder[260];
    JoinAgentPath(remoteFolder, remoteName, folder, sizeof folder);
    return m_client.SendFile(folder, path, type, size, resendMs, declined, name);
}
