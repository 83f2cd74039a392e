#include "core/CompactJson.h"

#include <charconv>
#include <cmath>

namespace velmora::CompactJson {

bool appendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value))
        return false;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
    return true;
}

} // namespace velmora::CompactJson
