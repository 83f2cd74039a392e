#include "dashboard/RomanDate.h"

#include "core/TextTrim.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <utility>

namespace velmora::RomanDate {

namespace {

constexpr char16_t kMiddleDot = u'\u00B7';

} // namespace

QString toRoman(qint64 value)
{
    static const std::array<std::pair<qint64, const char16_t*>, 13> table = {{
        {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
        {40, u"XL"}, {10, u"X"}, {9, u"IX"}, {5, u"V"}, {4, u"IV"}, {1, u"I"},
    }};
    QString out;
    for (const auto& [number, letters] : table) {
        while (value >= number) {
            out += QString::fromUtf16(letters);
            value -= number;
        }
    }
    return out;
}

QString romanFromFormatted(const QString& formatted)
{
    QStringList pieces;
    for (const QString& raw : formatted.split(QChar(kMiddleDot), Qt::SkipEmptyParts))
        pieces.append(trimmedBlanks(raw));
    if (pieces.size() != 3)
        return formatted;
    QStringList numerals;
    for (const QString& piece : pieces) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        if (!ok)
            return formatted;
        numerals.append(toRoman(n));
    }
    return numerals.join(QStringLiteral(" \u00B7 "));
}

QString romanDateText(const QDateTime& moment)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return romanFromFormatted(english.toString(moment.toLocalTime(), QStringLiteral("yyyy \u00B7 MM \u00B7 dd")));
}

} // namespace velmora::RomanDate
