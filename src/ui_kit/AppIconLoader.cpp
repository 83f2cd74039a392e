#include "ui_kit/AppIconLoader.h"

#include "platform/IconLocator.h"
#include "ui_kit/IconImageReader.h"

#include <QMutexLocker>

namespace velmora {

namespace {

AppIconLoader::LocatorFactory& locatorFactory()
{
    static AppIconLoader::LocatorFactory factory;
    return factory;
}

std::shared_ptr<const IconLocator> newLocator()
{
    const AppIconLoader::LocatorFactory& factory = locatorFactory();
    return factory ? factory() : nullptr;
}

} // namespace

void AppIconLoader::setLocatorFactory(LocatorFactory factory)
{
    locatorFactory() = std::move(factory);
}

AppIconLoader::AppIconLoader(QObject* parent) : AppIconLoader(newLocator(), parent) {}

AppIconLoader::AppIconLoader(std::shared_ptr<const IconLocator> locator, QObject* parent)
    : QObject(parent), m_locator(std::move(locator))
{
    m_cache.setMaxCost(kBudgetKilobytes);
    m_pool.setMaxThreadCount(1);
}

AppIconLoader::~AppIconLoader()
{
    {
        const QMutexLocker lock(&m_queue.mutex);
        m_queue.stopped = true;
        m_queue.pending.clear();
    }
    // At most the icon being read is left; its answer is dropped with this object's events.
    m_pool.waitForDone();
}

AppIconLoader::Icon AppIconLoader::icon(const QString& iconValue, int pixelSize)
{
    const Key key{iconValue, pixelSize};
    if (const QPixmap* cached = m_cache.object(key))
        return Icon{cached->isNull() ? Status::missing : Status::ready, *cached};
    if (iconValue.isEmpty() || pixelSize <= 0)
        return Icon{Status::missing, {}};
    bool start = false;
    {
        const QMutexLocker lock(&m_queue.mutex);
        if (m_requested.contains(key)) {
            // Still waiting: move it up, it is wanted now. (One being read is no longer queued.)
            if (m_queue.pending.removeOne(key))
                m_queue.pending.append(key);
        } else {
            m_requested.insert(key);
            m_queue.pending.append(key);
            if (m_queue.pending.size() > kMaxPending)
                m_requested.remove(m_queue.pending.takeFirst());
        }
        if (!m_queue.draining) {
            m_queue.draining = true;
            start = true;
        }
    }
    if (start)
        m_pool.start([this] { drain(); });
    return Icon{Status::loading, {}};
}

void AppIconLoader::drain()
{
    for (;;) {
        Key key;
        {
            const QMutexLocker lock(&m_queue.mutex);
            if (m_queue.stopped || m_queue.pending.isEmpty()) {
                m_queue.draining = false;
                return;
            }
            key = m_queue.pending.takeLast();
        }
        const QString file = IconImageReader::iconFile(key.first, key.second, m_locator.get());
        const QImage image = IconImageReader::read(file, key.second);
        QMetaObject::invokeMethod(this, [this, key, image] { deliver(key, image); }, Qt::QueuedConnection);
    }
}

void AppIconLoader::deliver(const Key& key, const QImage& image)
{
    m_requested.remove(key);
    auto* pixmap = new QPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    const int cost = std::max(1, int(qint64(pixmap->width()) * pixmap->height() * 4 / 1024));
    m_cache.insert(key, pixmap, cost);
    Q_EMIT loaded(key.first, key.second);
}

} // namespace velmora
