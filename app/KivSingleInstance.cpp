#include "KivSingleInstance.h"

#include <unistd.h>
#include <QDir>
#include <QLocalSocket>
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

CKivSingleInstance::~CKivSingleInstance()
{
    m_server.close();
}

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
    QLocalServer::removeServer(m_strSocketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] { OnConnection(); });
    m_server.listen(m_strSocketPath);
    return true;
}

void CKivSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->readAll().contains(kRaise.trimmed()) && m_onRaise)
                m_onRaise();
            socket->disconnectFromServer();
        });
    }
}

void CKivSingleInstance::AskFirstToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_strSocketPath);
    if (!socket.waitForConnected(kWaitMs))
        return;
    socket.write(kRaise);
    socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
}
