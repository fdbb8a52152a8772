/*
 * Lets one process per name run at a time: the holder of the lock file listens on a local socket,
 * and a later process sends it a raise request and gets false from Acquire. The default name
 * contains the user id, so different users do not block each other.
 */
#include "KivSingleInstance.h"

#include <unistd.h>
#include <QDir>
#include <QStandardPaths>

namespace {

constexpr int kWaitMs = 2000;
const QByteArray kRaise = "raise\n";

QString RuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

CKivSingleInstance::CKivSingleInstance(const QString& name)
    : m_strSocketPath(QDir(RuntimeFolder()).filePath(name + QStringLiteral(".socket"))),
      m_lock(QDir(RuntimeFolder()).filePath(name + QStringLiteral(".lock")))
{
}

CKivSingleInstance::~CKivSingleInstance() = default;

QString CKivSingleInstance::DefaultName()
{
    return QStringLiteral("kivstudio-%1").arg(getuid());
}

bool CKivSingleInstance::Acquire(std::function<void()> onRaise)
{
    if (!m_lock.TryLock()) {
        AskFirstToRaise();
        return false;
    }
    m_onRaise = std::move(onRaise);
    // Listens only once the lock is held, so a later process does not take over the socket path.
    // The trimmed word matches with or without its line end.
    m_server.Listen(m_strSocketPath, [this](const QByteArray& message) {
        if (message.contains(kRaise.trimmed()) && m_onRaise)
            m_onRaise();
    });
    return true;
}

void CKivSingleInstance::AskFirstToRaise()
{
    KivSendToLocalServer(m_strSocketPath, kRaise, kWaitMs);
}
