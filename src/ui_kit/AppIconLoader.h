#pragma once

#include <QCache>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

namespace velmora {

class IconLocator;

// Application icons for long lists: each is read on a worker thread at the size it is shown,
// one at a time and the newest request first, and kept within a memory budget. The list asks
// only for what it paints and repaints on `loaded`. Main thread only; the worker touches
// nothing but the files and the locator.
class AppIconLoader final : public QObject
{
    Q_OBJECT

public:
    using LocatorFactory = std::function<std::shared_ptr<const IconLocator>()>;

    static constexpr qsizetype kMaxPending = 512;     // older requests are dropped (asked again when painted)
    static constexpr int kBudgetKilobytes = 32 * 1024; // pixels kept in memory

    // How new loaders find theme icons; the shell gives the desktop's icon theme. Without one only
    // absolute paths and the program's own icons are found. Each loader takes a fresh locator, so
    // icons installed while the program runs are found by the next one.
    static void setLocatorFactory(LocatorFactory factory);

    explicit AppIconLoader(QObject* parent = nullptr);
    AppIconLoader(std::shared_ptr<const IconLocator> locator, QObject* parent);
    ~AppIconLoader() override;

    enum class Status { loading, ready, missing };
    struct Icon
    {
        Status status = Status::loading;
        QPixmap pixmap; // at most pixelSize device pixels square, device pixel ratio 1
    };

    // The icon an Icon= value names, fitted into pixelSize device pixels: from memory when it was
    // read, else asked of the worker (loading; `loaded` follows once it is read or found missing).
    Icon icon(const QString& iconValue, int pixelSize);
    // Nothing is waiting to be read.
    bool idle() const { return m_requested.isEmpty(); }

Q_SIGNALS:
    void loaded(const QString& iconValue, int pixelSize);

private:
    using Key = std::pair<QString, int>;
    struct Queue
    {
        QMutex mutex;
        QList<Key> pending; // the newest last, read first
        bool draining = false;
        bool stopped = false;
    };

    void drain();
    void deliver(const Key& key, const QImage& image);

    std::shared_ptr<const IconLocator> m_locator;
    Queue m_queue;
    QSet<Key> m_requested; // queued or being read
    QCache<Key, QPixmap> m_cache;
    QThreadPool m_pool;
};

} // namespace velmora
