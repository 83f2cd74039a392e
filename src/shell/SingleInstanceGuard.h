#pragma once

#include <QObject>

#include <memory>

class QLocalServer;
class QLockFile;

namespace velmora {

// Keeps one Velmora per user session. The first instance holds a lock file in the runtime folder
// and listens on a local socket beside it; a later launch finds the lock taken, asks the running
// instance to show its main window and exits. Each launch may be given a runtime folder of its
// own (when the usual ones are not private), so the first instance also holds a lock on a file in
// the program folder and writes there where it listens.
class SingleInstanceGuard final : public QObject
{
    Q_OBJECT
public:
    struct Places
    {
        QString runtimeFolder;           // the lock and the socket
        bool runtimeFolderIsOwn = false; // made for this launch alone: removed at exit
        QString programFolder;           // where the instance lock lies beside the store; empty: none

        // The runtime folder that RuntimeFolder chooses and the program folder.
        static Places fromProcess();
    };

    explicit SingleInstanceGuard(Places places = Places::fromProcess(), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is now the one instance and listens for later launches: lock()
    // and then listen().
    bool acquire();
    // True when this process is now the one instance. Later launches wait for it to listen.
    bool lock();
    void listen();
    // Lets go of the locks, stops listening and removes what this launch made; done at exit.
    void release();

    // Asks the running instance to show its main window, waiting up to `waitMs` for it to
    // answer (it may still be starting). True when it answered.
    bool notifyRunningInstance(int waitMs = 5000) const;

    QString lockPath() const;
    QString socketPath() const;
    QString instanceLockPath() const;

Q_SIGNALS:
    // A later launch asked this instance to show its main window.
    void showRequested();

private:
    void acceptConnections();
    // Where the running instance listens, as it wrote it, when that is in a folder private to
    // this user; else where this launch would.
    QString runningSocketPath() const;

    Places m_places;
    std::unique_ptr<QLockFile> m_lock;
    int m_instanceLock = -1; // the open file the program-folder lock is held on
    QLocalServer* m_server = nullptr;
};

} // namespace velmora
