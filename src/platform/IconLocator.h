#pragma once

#include <QString>

namespace velmora {

// Finds the image file that names an application's icon (an entry's Icon= value that is not a
// path) at a size. An implementation is fixed once built and answers from any thread.
class IconLocator
{
public:
    virtual ~IconLocator() = default;
    // The file of the icon `name` best suited to `pixelSize` device pixels; empty when none.
    virtual QString iconFile(const QString& name, int pixelSize) const = 0;
};

} // namespace velmora
