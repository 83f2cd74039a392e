#include "shell/SingleInstanceGuard.h"

#include "shell/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace velmora {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_folder(runtimeFolder.isEmpty() ? RuntimeFolder::choose(RuntimeFolder::Environment::fromProcess())
                                       : std::move(runtimeFolder))
{
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::lockPath() const { return m_folder + QStringLiteral("/velmora.lock"); }
QString SingleInstanceGuard::socketPath() const { return m_folder + QStringLiteral("/velmora.socket"); }

bool SingleInstanceGuard::acquire()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock whose process is gone is stale at once
    if (!m_lock->tryLock(100)) {
        m_lock.reset();
        return false;
    }
    // We hold the lock, so any socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return true; // still the only instance; later launches just cannot reach us
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    return true;
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a complete, known request counts; anything else is dropped.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            if (line == kShowRequest) {
                socket->write("ok\n");
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstanceGuard::notifyRunningInstance(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readLine(16) == "ok\n";
}

} // namespace velmora
