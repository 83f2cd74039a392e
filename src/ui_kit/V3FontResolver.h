#pragma once

#include "ui_kit/FontSource.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace velmora {

// Turns a candidate list and a size into the first installed face that loads, caching
// successes by (list, size). The installed names are read once, on first need.
class V3FontResolver final
{
public:
    explicit V3FontResolver(std::unique_ptr<FontSource> source);

    // The process-wide resolver over the desktop's fonts (main thread).
    static V3FontResolver& shared();

    std::optional<QFont> resolve(const QStringList& candidates, double size);

    // "name|name|...@15.00": the size with two decimals, independent of the locale.
    static QString cacheKey(const QStringList& candidates, double size);
    // A size made usable: clamped to 1..512; NaN gives 1.
    static double sanitizedSize(double size);

    qsizetype cachedCount() const { return m_resolved.size(); }

private:
    std::unique_ptr<FontSource> m_source;
    std::optional<QSet<QString>> m_installed;
    QHash<QString, QFont> m_resolved;
};

} // namespace velmora
