#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

namespace velmora {

// Where fonts come from: the names the font database lists, and loading one by name.
class FontSource
{
public:
    virtual ~FontSource() = default;
    virtual QStringList families() const = 0;
    // The font of that family at a pixel size, or none when the family does not load.
    virtual std::optional<QFont> load(const QString& family, int pixelSize) const = 0;
};

// The desktop's fonts through QFontDatabase.
class SystemFontSource final : public FontSource
{
public:
    QStringList families() const override;
    std::optional<QFont> load(const QString& family, int pixelSize) const override;
};

} // namespace velmora
