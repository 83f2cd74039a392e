#include "dashboard/DailySummaryCard.h"

#include "core/MemeQuotes.h"
#include "ui_kit/SanType.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace velmora::DailySummaryCard {

namespace {

// Colours of the light system appearance the sheet is drawn in.
const QColor kSystemPurple(175, 82, 222);
const QColor kSystemOrange(255, 149, 0);
const QColor kSystemRed(255, 59, 48);
const QColor kPrimary(0, 0, 0, 217);
const QColor kSecondary(0, 0, 0, 128);

// Text-style sizes of the desktop's font.
constexpr double kTitle2 = 17;
constexpr double kTitle3 = 15;
constexpr double kCaption = 10;

constexpr double kSpacing = 28;
constexpr double kQuoteInset = 60;

// One item of the centred column: its height and how to draw it in the band it is given.
struct Item
{
    double height = 0;
    std::function<void(QPainter&, const QRectF&)> draw;
};

Item space(double height)
{
    return {height, {}};
}

Item line(const QString& text, const QFont& font, const QColor& color, double padding = 0)
{
    const double h = QFontMetricsF(font).height() + 2 * padding;
    return {h, [=](QPainter& p, const QRectF& band) {
                p.setFont(font);
                p.setPen(color);
                p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
            }};
}

Item wrapped(const QString& text, const QFont& font, const QColor& color, double width)
{
    if (text.isEmpty())
        return space(0);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), flags, text);
    return {bounds.height(), [=](QPainter& p, const QRectF& band) {
                p.setFont(font);
                p.setPen(color);
                p.drawText(band.adjusted(kQuoteInset, 0, -kQuoteInset, 0), flags, text);
            }};
}

Item tiles(const DailySummary& s)
{
    const QFont valueFont = SanType::systemFont(28, QFont::Bold);
    const QFont captionFont = SanType::systemFont(kCaption);
    const QStringList values = {figureText(s.minSan), figureText(s.maxSan),
                                QString::number(s.workMinutes) + QStringLiteral(" min"),
                                QString::number(s.triggeredAlerts) + QStringLiteral(" 次")};
    const QStringList captions = {QStringLiteral("最低"), QStringLiteral("最高"), QStringLiteral("工作"),
                                  QStringLiteral("强提醒")};
    const QFontMetricsF vm(valueFont), cm(captionFont);
    std::vector<double> widths;
    double total = 0;
    for (int i = 0; i < values.size(); ++i) {
        widths.push_back(std::max(vm.horizontalAdvance(values[i]), cm.horizontalAdvance(captions[i])));
        total += widths.back();
    }
    total += kSpacing * double(values.size() - 1);
    const double height = vm.height() + 4 + cm.height();
    return {height, [=](QPainter& p, const QRectF& band) {
                double x = band.center().x() - total / 2;
                for (int i = 0; i < values.size(); ++i) {
                    const QRectF valueRect(x, band.top(), widths[size_t(i)], vm.height());
                    const QRectF captionRect(x, valueRect.bottom() + 4, widths[size_t(i)], cm.height());
                    p.setFont(valueFont);
                    p.setPen(kPrimary);
                    p.drawText(valueRect, Qt::AlignCenter | Qt::TextSingleLine, values[i]);
                    p.setFont(captionFont);
                    p.setPen(kSecondary);
                    p.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, captions[i]);
                    x += widths[size_t(i)] + kSpacing;
                }
            }};
}

} // namespace

QString figureText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    // Truncation as text: no conversion to an integer type, so any finite value is safe.
    const double whole = std::trunc(value);
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
}

QColor averageColor(double avgSan)
{
    if (avgSan >= 70)
        return QColor::fromRgbF(0.3f, 0.6f, 0.5f);
    if (avgSan >= 40)
        return kSystemOrange;
    return kSystemRed;
}

QString dateLabel(double date)
{
    if (!std::isfinite(date))
        return QStringLiteral("--");
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(std::clamp(date, -1e13, 1e13) * 1000)));
    return QLocale(QLocale::Chinese, QLocale::China).toString(local, QStringLiteral("yyyy 年 MM 月 dd 日"));
}

QString quoteText(const QString& quoteId)
{
    return MemeQuotes::quote(quoteId).value_or(QString());
}

QString footerText(double date)
{
    return QStringLiteral("Velmora · ") + dateLabel(date);
}

void paintDailySummary(QPainter& painter, const QRectF& rect, const DailySummary& summary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect, QColor::fromRgbF(0.98f, 0.98f, 0.98f));
    QPainterPath rim;
    rim.addRoundedRect(rect.adjusted(8, 8, -8, -8), 16, 16);
    QColor rimColor = kSystemPurple;
    rimColor.setAlphaF(0.4f);
    painter.strokePath(rim, QPen(rimColor, 6));

    const QString date = dateLabel(summary.date);
    const std::vector<Item> items = {
        space(40),
        line(QStringLiteral("SAN 每日报告"), SanType::systemFont(28, QFont::Bold), kSystemPurple),
        line(date, SanType::systemFont(kTitle3), kSecondary),
        line(figureText(summary.avgSan), SanType::systemFont(140, QFont::ExtraBold), averageColor(summary.avgSan), 12),
        line(QStringLiteral("今日 SAN 均值"), SanType::systemFont(kTitle2), kSecondary),
        space(10),
        tiles(summary),
        wrapped(quoteText(summary.memeQuoteId), SanType::systemFont(kTitle3), kPrimary, rect.width() - 2 * kQuoteInset),
        space(36),
        line(footerText(summary.date), SanType::systemFont(kCaption), kSecondary),
        space(36),
    };
    double total = kSpacing * double(items.size() - 1);
    for (const Item& item : items)
        total += item.height;
    double y = rect.center().y() - total / 2;
    for (const Item& item : items) {
        if (item.draw)
            item.draw(painter, QRectF(rect.left(), y, rect.width(), item.height));
        y += item.height + kSpacing;
    }
    painter.restore();
}

} // namespace velmora::DailySummaryCard
