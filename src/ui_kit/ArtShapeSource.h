#pragma once

#include <QPainterPath>

namespace velmora {

// A view that draws art (a picture, a ring, tentacles) says where it may lie, as a TextBoxSource
// says where its text lies, so that a page can be checked for text drawn over art.
class ArtShapeSource
{
public:
    virtual ~ArtShapeSource() = default;
    // The area the art may cover, in the view's coordinates; empty while it draws none.
    virtual QPainterPath artShape() const = 0;
    // Where the view paints opaque, hiding the art of views under it (its own text may lie
    // there); none by default.
    virtual QPainterPath opaqueShape() const { return {}; }

protected:
    ArtShapeSource() = default;
    ArtShapeSource(const ArtShapeSource&) = default;
    ArtShapeSource& operator=(const ArtShapeSource&) = default;
};

} // namespace velmora
