#pragma once

#include <QHash>
#include <QString>

#include <memory>

class QSvgRenderer;

namespace velmora {

// The program's own pictures by name ("sanity", "vessel", "cthulhu_ring_frame", "appicon",
// "AppIcon", ...), loaded from the Qt resources at most once per name. Only successes are kept,
// so a name without a picture is looked up again next time. Main thread only.
class CardIconCache final
{
public:
    static CardIconCache& shared();

    // The picture of that name, or null when the program has none.
    std::shared_ptr<QSvgRenderer> image(const QString& name);

    // The resource path registered for a name; empty for an unknown name.
    static QString resourcePath(const QString& name);
    static QStringList names();

    qsizetype cachedCount() const { return m_cache.size(); }

private:
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_cache;
};

} // namespace velmora
