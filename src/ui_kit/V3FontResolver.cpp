#include "ui_kit/V3FontResolver.h"

#include "core/NumberText.h"

#include "ui_kit/BundledFonts.h"
#include "ui_kit/SanType.h"

#include <algorithm>
#include <cmath>

namespace velmora {

V3FontResolver::V3FontResolver(std::unique_ptr<FontSource> source) : m_source(std::move(source)) {}

V3FontResolver& V3FontResolver::shared()
{
    // The dossier's own faces are in the font database before its names are first read.
    static V3FontResolver* instance = [] {
        BundledFonts::ensureRegistered();
        return new V3FontResolver(std::make_unique<SystemFontSource>());
    }();
    return *instance;
}

double V3FontResolver::sanitizedSize(double size)
{
    if (std::isnan(size))
        return 1;
    return std::clamp(size, 1.0, 512.0);
}

QString V3FontResolver::cacheKey(const QStringList& candidates, double size)
{
    // Two decimals as printf's "%.2f" writes them, with a point under any locale.
    const QString sizeText = NumberText::fixed(sanitizedSize(size), 2);
    return candidates.join(u'|') + u'@' + sizeText;
}

std::optional<QFont> V3FontResolver::resolve(const QStringList& candidates, double size)
{
    const QString key = cacheKey(candidates, size);
    if (const auto it = m_resolved.constFind(key); it != m_resolved.constEnd())
        return *it;
    if (candidates.isEmpty())
        return std::nullopt;
    if (!m_installed) {
        const QStringList names = m_source->families();
        m_installed = QSet<QString>(names.begin(), names.end());
    }
    // Fonts of one key share a size; sizes that print alike share the first one's face.
    const int pixelSize = SanType::pixelSizeFor(sanitizedSize(size));
    for (const QString& name : candidates) {
        if (!m_installed->contains(name))
            continue;
        if (std::optional<QFont> font = m_source->load(name, pixelSize)) {
            m_resolved.insert(key, *font);
            return font;
        }
    }
    return std::nullopt;
}

} // namespace velmora
