#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>

namespace velmora::test {

// Qt's raster engine splits a large fill, blend or scale over the threads of its own pool
// ("Thread (pooled)") and wakes them. This watch says whether any of them woke (or started)
// since it was made, from the voluntary context switches in /proc/self/task: a pooled thread
// that did work has gone to sleep once more by the time it is idle again.
class PooledThreadWatch
{
public:
    PooledThreadWatch() : m_before(settled()) {}

    bool woke() const
    {
        const QMap<QString, qint64> now = settled();
        for (auto it = now.begin(); it != now.end(); ++it)
            if (!m_before.contains(it.key()) || m_before.value(it.key()) != it.value())
                return true;
        return false;
    }

private:
    // Thread id -> voluntary switches of every pooled thread, once two readings in a row find all
    // of them asleep with the same counts. A thread that just finished a piece of work sleeps
    // again a moment later, and the threads are read one after another, so one reading can find
    // a thread asleep that another, still finishing its work, wakes right after.
    static QMap<QString, qint64> settled()
    {
        const QDeadlineTimer deadline(5000);
        QMap<QString, qint64> previous;
        QMap<QString, qint64> switches;
        bool asleepBefore = false;
        while (!deadline.hasExpired()) {
            const bool asleep = read(switches);
            if (asleep && asleepBefore && switches == previous)
                break;
            asleepBefore = asleep;
            previous = switches;
            QThread::yieldCurrentThread();
        }
        return switches;
    }

    // False while a pooled thread is not asleep.
    static bool read(QMap<QString, qint64>& switches)
    {
        switches.clear();
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"))
                continue;
            QFile status(tasks.filePath(tid + QStringLiteral("/status")));
            if (!status.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("State:") && !line.contains("(sleeping)"))
                    return false;
                if (line.startsWith("voluntary_ctxt_switches:"))
                    switches.insert(tid, line.mid(line.indexOf(':') + 1).trimmed().toLongLong());
            }
        }
        return true;
    }

    QMap<QString, qint64> m_before;
};

} // namespace velmora::test
