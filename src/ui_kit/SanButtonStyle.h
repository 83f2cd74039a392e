#pragma once

#include "ui_kit/Appearance.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora {

// The design system's rounded button look (radius 6) in five variants.
struct SanButtonStyle
{
    enum class Variant { Primary, Warning, Danger, Secondary, Ghost };

    Variant variant = Variant::Primary;

    QColor fill(bool pressed, Appearance appearance) const;
    QColor foreground() const;
    QColor outline() const; // transparent for none

    QSizeF size(const QString& label) const;
    void paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed, Appearance appearance) const;
};

} // namespace velmora
