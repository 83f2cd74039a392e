#include "shell/SingleInstanceGuard.h"

#include "platform/ProgramFolder.h"
#include "shell/RuntimeFolder.h"
#include "shell/ShellLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
// Between two tries of a launch that finds the running instance not listening yet.
constexpr int kRetryPauseMs = 50;

// Replaces what the file holds; false when it could not be written whole.
bool rewrite(int fd, const QByteArray& content)
{
    return ::ftruncate(fd, 0) == 0
           && ::pwrite(fd, content.constData(), std::size_t(content.size()), 0) == content.size();
}

// Opens the instance lock only where it is a plain file: never through a link planted in its
// place (errno ELOOP), nor a pipe (whose opening would wait for a writer) or a device, which set
// `notRegular`. -1 when refused or not opened.
int openPlainFile(const QByteArray& path, int flags, bool& notRegular)
{
    notRegular = false;
    const int fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        return fd;
    ::close(fd);
    notRegular = true;
    return -1;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

// One request and its answer, all within the deadline.
bool askOnce(const QString& socketPath, const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    return socket.readLine(16) == "ok\n";
}

} // namespace

SingleInstanceGuard::Places SingleInstanceGuard::Places::fromProcess()
{
    const RuntimeFolder::Chosen runtime = RuntimeFolder::choose(RuntimeFolder::Environment::fromProcess());
    return {runtime.path, runtime.madeForThisRun, ProgramFolder::path().value_or(QString())};
}

SingleInstanceGuard::SingleInstanceGuard(Places places, QObject* parent)
    : QObject(parent), m_places(std::move(places))
{
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

QString SingleInstanceGuard::lockPath() const { return m_places.runtimeFolder + QStringLiteral("/velmora.lock"); }
QString SingleInstanceGuard::socketPath() const { return m_places.runtimeFolder + QStringLiteral("/velmora.socket"); }
QString SingleInstanceGuard::instanceLockPath() const
{
    return m_places.programFolder.isEmpty() ? QString() : m_places.programFolder + QStringLiteral("/instance.lock");
}

bool SingleInstanceGuard::acquire()
{
    if (!lock())
        return false;
    listen();
    return true;
}

bool SingleInstanceGuard::lock()
{
    if (m_lock)
        return true;
    // The program folder is the same for every launch, whatever runtime folder each one got.
    if (!m_places.programFolder.isEmpty() && ProgramFolder::ensure(m_places.programFolder)) {
        const QByteArray path = QFile::encodeName(instanceLockPath());
        // The file is emptied and written once locked: only a plain file of our own may be.
        bool notRegular = false;
        const int fd = openPlainFile(path, O_RDWR | O_CREAT, notRegular);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const int error = errno;
        if (locked) {
            m_instanceLock = fd;
            rewrite(fd, {}); // nobody listens yet
        } else {
            if (fd >= 0)
                ::close(fd);
            if (fd >= 0 && error == EWOULDBLOCK)
                return false;
            const char* why = notRegular ? "not a regular file"
                              : error == ELOOP ? "a symbolic link"
                                               : std::strerror(error);
            qCWarning(lcShell, "[SAN-SHELL] cannot lock %s (%s): only the lock in %s keeps Velmora to one instance",
                      path.constData(), why, qUtf8Printable(m_places.runtimeFolder));
        }
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock whose process is gone is stale at once
    if (!m_lock->tryLock(100)) {
        m_lock.reset();
        if (m_instanceLock >= 0)
            ::close(std::exchange(m_instanceLock, -1));
        return false;
    }
    return true;
}

void SingleInstanceGuard::listen()
{
    if (!m_lock || m_server)
        return;
    // We hold the lock, so any socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return; // still the only instance; later launches just cannot reach us
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    // One line, so a launch that reads it while it is written finds no end and asks again.
    if (m_instanceLock >= 0)
        rewrite(m_instanceLock, QFile::encodeName(socketPath()) + '\n');
}

void SingleInstanceGuard::release()
{
    if (m_server) {
        m_server->close(); // removes the socket file
        delete std::exchange(m_server, nullptr);
    }
    if (m_instanceLock >= 0 && m_lock)
        rewrite(m_instanceLock, {});
    m_lock.reset();
    if (m_instanceLock >= 0)
        ::close(std::exchange(m_instanceLock, -1));
    // Only once empty: whatever else stands in it is not ours to remove.
    if (m_places.runtimeFolderIsOwn)
        QDir().rmdir(m_places.runtimeFolder);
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

QString SingleInstanceGuard::runningSocketPath() const
{
    if (m_places.programFolder.isEmpty())
        return socketPath();
    bool notRegular = false;
    const int fd = openPlainFile(QFile::encodeName(instanceLockPath()), O_RDONLY, notRegular);
    if (fd < 0)
        return socketPath();
    QByteArray content(4096, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, content.data(), std::size_t(content.size()), 0);
    ::close(fd);
    content.truncate(got > 0 ? qsizetype(got) : 0);
    const QString path = content.endsWith('\n') ? QFile::decodeName(content.chopped(1)) : QString();
    // Whoever may write in the socket's folder decides who answers: only a private one is trusted.
    if (QDir::isAbsolutePath(path) && RuntimeFolder::isPrivate(QFileInfo(path).path(), ::getuid()))
        return path;
    return socketPath();
}

bool SingleInstanceGuard::notifyRunningInstance(int waitMs) const
{
    // The running instance may have taken the lock an instant ago and not listen or answer yet.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (askOnce(runningSocketPath(), deadline))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ulong(std::min(kRetryPauseMs, remainingMs(deadline))));
    }
}

} // namespace velmora
