#include "shell/FontEngineCache.h"

#include <QtGui/private/qfont_p.h>

namespace velmora::FontEngineCache {

void releaseUnused()
{
    // Clearing drops the cache's own hold on each engine; an engine still held by a text layout
    // or a painter stays until that lets go. Fonts that keep their engine data find it empty
    // and load their faces again on next use, as after a change of the font database.
    QFontCache::instance()->clear();
}

} // namespace velmora::FontEngineCache
