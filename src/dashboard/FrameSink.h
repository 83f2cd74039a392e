#pragma once

#include <QRegion>

#include <functional>

namespace velmora {

// Where an animated view's changed frame goes (the region in the view's coordinates) instead of
// a repaint through Qt; a sink that answers false leaves the frame to Qt.
using FrameSink = std::function<bool(const QRegion&)>;

} // namespace velmora
