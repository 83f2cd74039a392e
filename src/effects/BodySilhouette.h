#pragma once

#include "effects/Disc.h"

#include <QPointF>

#include <vector>

namespace velmora {

// Where a tentacle body's outline bounds it. A body that bends more tightly than it is wide has
// an outline that folds over itself: the folds run across the filled body, and a rim drawn along
// them would draw lines across it.
namespace BodySilhouette {

// Whether the outline of a body (side A's point k facing side B's point k, as a body is built:
// A0, B0 … Bn, An … A1) folds: some piece between two facing pairs crosses itself or turns over.
bool folds(const std::vector<QPointF>& outline);

// For an outline that folds, the pieces of it that have the body on one side and nothing on the
// other, as pairs of points into `pieces` (emptied first); the body is what the outline fills by
// non-zero winding together with its joint discs. For one that does not fold, `pieces` is left
// empty: the whole outline bounds the body.
void pieces(const std::vector<QPointF>& outline, const std::vector<Disc>& joints, std::vector<QPointF>& pieces);

} // namespace BodySilhouette
} // namespace velmora
