#include "core/NumberText.h"

#include <array>
#include <charconv>

namespace velmora::NumberText {

QString fixed(double value, int precision)
{
    // Large enough for any double in fixed notation (about 310 digits before the point).
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return QString::number(value, 'f', precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace velmora::NumberText
