#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace velmora {

// One row of an enumeration's table: the case, its stored raw value and its display text.
template<typename E>
struct EnumRow
{
    E value;
    const char16_t* raw;
    const char16_t* display = u"";
};

// The single table of an `enum class`: case order, raw values (exact, case-sensitive) and
// display names.
template<typename E, std::size_t N>
struct EnumTable
{
    std::array<EnumRow<E>, N> rows;

    constexpr std::array<E, N> allCases() const
    {
        std::array<E, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            out[i] = rows[i].value;
        return out;
    }

    QString rawValue(E e) const
    {
        for (const auto& r : rows)
            if (r.value == e)
                return QString::fromUtf16(r.raw);
        return {};
    }

    QString displayName(E e) const
    {
        for (const auto& r : rows)
            if (r.value == e)
                return QString::fromUtf16(r.display);
        return {};
    }

    std::optional<E> fromRaw(QStringView raw) const
    {
        for (const auto& r : rows)
            if (raw == QStringView(r.raw))
                return r.value;
        return std::nullopt;
    }
};

} // namespace velmora
