#pragma once

#include "platform/AppCatalog.h"

#include <QFont>
#include <QStringList>

class QPainter;
class QPixmap;
class QWidget;

namespace velmora {

// One application tile of the picker, as the grid paints it: the icon (dimmed when the
// application is already on the list), a check badge when it is listed or picked, the name on up
// to two lines, and a tinted rounded frame while picked or hovered. A listed application cannot
// be picked and ignores the pointer.
struct AppPickerCell
{
    static constexpr int kWidth = 92;
    static constexpr int kHeight = 108; // 100 and 4 above and below
    static constexpr int kIconSize = 56;
    static constexpr int kNameWidth = 88;
    static constexpr int kNameHeight = 28;

    enum class IconState { loading, ready, missing };

    const DesktopApp* app = nullptr;
    bool alreadyIn = false;
    bool pickedHere = false;
    bool hovering = false;
    bool focused = false; // the keyboard's current tile

    // The help text: what a press would do, or the id.
    QString helpText() const;
    // The tooltip (rich text): the name, the id beneath it and, for a listed or picked
    // application, what a press would do.
    QString toolTip() const;
    // Paints the tile into `tile` (kWidth x kHeight); `icon` is drawn fitted into the icon square.
    void paint(QPainter& painter, const QRect& tile, IconState iconState, const QPixmap& icon,
               const QStringList& nameLines, const QWidget* style) const;

    static QFont nameFont();
    // The name as shown: broken at word boundaries (between any two CJK characters, inside a
    // word only when it is wider than a line), at most two lines, the second ending in "…" when
    // the rest does not fit.
    static QStringList nameLines(const QString& name, const QFont& font, int width = kNameWidth);
};

} // namespace velmora
