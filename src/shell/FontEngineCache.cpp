#include "shell/FontEngineCache.h"

#include "platform/linux/ResidentFilePages.h"
#include "ui_kit/BundledFonts.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/private/qfont_p.h>

#include <algorithm>
#include <vector>

namespace velmora::FontEngineCache {

void releaseUnused()
{
    // Clearing drops the cache's own hold on each engine; an engine still held by a text layout
    // or a painter stays until that lets go. Fonts that keep their engine data find it empty
    // and load their faces again on next use, as after a change of the font database.
    QFontCache::instance()->clear();
    // The program's own faces are read where they lie in it: the pages their engines read stay
    // resident until let go of (a face drawn with again reads them back from the page cache).
    std::vector<ResidentFilePages::Range> faces;
    for (const QByteArrayView face : BundledFonts::facesInPlace())
        faces.push_back({face.data(), static_cast<std::size_t>(face.size())});
    ResidentFilePages::release(faces);
}

void releaseUnusedWhenNothingShows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.cbegin(), windows.cend(), [](const QWidget* w) { return w->isVisible(); }))
        releaseUnused();
}

} // namespace velmora::FontEngineCache
