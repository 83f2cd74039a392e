#pragma once

class QScrollArea;
class QWidget;

namespace velmora {

// A card's scrolling list without frame, scroll bars or background of its own, so the card shows
// through: `content` becomes the area's widget, resized with it.
void makeBareScroll(QScrollArea* area, QWidget* content);

} // namespace velmora
