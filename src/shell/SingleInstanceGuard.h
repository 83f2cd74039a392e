#pragma once

#include <QObject>

#include <memory>

class QLocalServer;
class QLockFile;

namespace velmora {

// Keeps one Velmora per user session. The first instance holds a lock file in the runtime folder
// and listens on a local socket beside it; a later launch finds the lock taken, asks the running
// instance to show its main window and exits.
class SingleInstanceGuard final : public QObject
{
    Q_OBJECT
public:
    // `runtimeFolder` empty: $XDG_RUNTIME_DIR, else a folder private to the user (RuntimeFolder).
    explicit SingleInstanceGuard(QString runtimeFolder = {}, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is now the one instance and listens for later launches.
    bool acquire();

    // Asks the running instance to show its main window. True when it answered.
    bool notifyRunningInstance(int timeoutMs = 1000) const;

    QString lockPath() const;
    QString socketPath() const;

Q_SIGNALS:
    // A later launch asked this instance to show its main window.
    void showRequested();

private:
    void acceptConnections();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace velmora
