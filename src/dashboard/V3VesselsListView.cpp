#include "dashboard/V3VesselsListView.h"

#include "ui_kit/AppIconCache.h"
#include "ui_kit/CapsulePath.h"
#include "ui_kit/Glow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/TextInk.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kTile = 28;
constexpr double kIcon = 22;
constexpr double kLinePad = 2;
constexpr double kStackSpacing = 10;
constexpr double kDivider = 1;
constexpr double kRowSpacing = 10;
constexpr double kColumnSpacing = 4;
constexpr double kBarHeight = 5;
constexpr double kMinTimeWidth = 56;
constexpr double kBottomPadding = 4;

QFont nameFont()
{
    return V3Font::cjk(12);
}
QFont aliasFont()
{
    return V3Font::tracked(V3Font::display(true, 10), 0.4);
}
QFont timeFont()
{
    QFont f = V3Font::display(false, 12);
    f.setWeight(QFont::DemiBold);
    return f;
}

double nameLineHeight()
{
    return std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(aliasFont()).height());
}

QPainterPath rounded(const QRectF& r, double radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

} // namespace

V3VesselsListView::V3VesselsListView(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void V3VesselsListView::setRows(const QList<VesselRow>& rows)
{
    m_rows = rows;
    ++m_generation;
    updateGeometry();
    update();
}

void V3VesselsListView::setIconCache(AppIconCache* cache)
{
    m_cache = cache;
    ++m_generation;
    update();
}

AppIconCache& V3VesselsListView::cache() const
{
    return m_cache ? *m_cache : AppIconCache::shared();
}

double V3VesselsListView::lineHeight()
{
    return std::max(kTile, nameLineHeight() + kColumnSpacing + kBarHeight) + 2 * kLinePad;
}

double V3VesselsListView::timeWidth(const QString& timeText)
{
    return std::max(kMinTimeWidth, std::ceil(QFontMetricsF(timeFont()).horizontalAdvance(timeText)));
}

int V3VesselsListView::heightForWidth(int) const
{
    const auto n = double(m_rows.size());
    if (n == 0)
        return 0;
    return int(std::ceil(n * lineHeight() + (n - 1) * (kStackSpacing + kDivider + kRowSpacing) + kBottomPadding));
}

QSize V3VesselsListView::sizeHint() const
{
    return {240, heightForWidth(240)};
}

QSize V3VesselsListView::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

QRectF V3VesselsListView::lineRect(int i) const
{
    const double y = i * (lineHeight() + kStackSpacing + kDivider + kRowSpacing);
    return {0, y, double(width()), lineHeight()};
}

QRectF V3VesselsListView::tileRect(int i) const
{
    const QRectF line = lineRect(i);
    return {line.left(), line.center().y() - kTile / 2, kTile, kTile};
}

QRectF V3VesselsListView::trackRect(int i) const
{
    const QRectF line = lineRect(i);
    const double left = kTile + 10;
    const double right = line.right() - 10 - timeWidth(m_rows.value(i).timeText);
    const double textTop = line.center().y() - (nameLineHeight() + kColumnSpacing + kBarHeight) / 2;
    return {left, textTop + nameLineHeight() + kColumnSpacing, std::max(0.0, right - left), kBarHeight};
}

QRectF V3VesselsListView::fillRect(int i) const
{
    const QRectF track = trackRect(i);
    const double progress = m_rows.value(i).progress;
    const double w = std::isfinite(progress) ? std::max(0.0, track.width() * progress) : 0.0;
    return {track.left(), track.top(), w, kBarHeight};
}

bool V3VesselsListView::showsIcon(int i) const
{
    const QString id = m_rows.value(i).bundleId;
    return !id.isEmpty() && cache().icon(id).has_value();
}

void V3VesselsListView::paintRow(QPainter& p, int i) const
{
    const VesselRow& row = m_rows[i];
    const QRectF line = lineRect(i);

    const QRectF tile = tileRect(i);
    p.fillPath(rounded(tile, 7), V3Palette::withOpacity(V3Palette::purple(), 0.1));
    p.strokePath(rounded(tile.adjusted(0.4, 0.4, -0.4, -0.4), 7),
                 QPen(V3Palette::withOpacity(V3Palette::purple(), 0.18), 0.8));
    const std::optional<QIcon> icon = row.bundleId.isEmpty() ? std::nullopt : cache().icon(row.bundleId);
    if (icon) {
        const QRectF target(tile.center().x() - kIcon / 2, tile.center().y() - kIcon / 2, kIcon, kIcon);
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = icon->pixmap(QSize(int(kIcon), int(kIcon)), dpr);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(rounded(target, 4), Qt::IntersectClip);
        p.drawPixmap(target, pm, QRectF(pm.rect()));
        p.restore();
    } else {
        const QRectF symbol(tile.center().x() - 7, tile.center().y() - 7, 14, 14);
        SystemSymbol::paint(p, VesselsModel::symbolName(row.glyph), symbol, V3Palette::purpleLight());
    }

    // Name and alias share the first baseline.
    const std::array<TextRun, 3> texts = rowRuns(i);
    p.setFont(texts[0].font);
    p.setPen(V3Palette::ink());
    p.drawText(texts[0].box, texts[0].flags, texts[0].text);
    p.setFont(texts[1].font);
    p.setPen(V3Palette::inkMuted());
    p.drawText(texts[1].box, texts[1].flags, texts[1].text);

    // The bar: a dark track with a faint rim, and the tint's glowing fill.
    const QRectF track = trackRect(i);
    p.fillPath(capsulePath(track), V3Palette::withOpacity(QColor(40, 25, 70), 0.6));
    p.strokePath(capsulePath(track.adjusted(0.5, 0.5, -0.5, -0.5)),
                 QPen(V3Palette::withOpacity(V3Palette::purpleLine(), 0.65), 1));
    const QRectF fill = fillRect(i);
    if (fill.width() > 0) {
        const QLinearGradient gradient = V3Palette::leadingToTrailing(fill, VesselsModel::gradient(row.tint));
        paintWithGlow(p, fill.adjusted(-10, -10, 10, 10), V3Palette::withOpacity(VesselsModel::glowColor(row.tint), 0.55),
                      4, [&](QPainter& gp) { gp.fillPath(capsulePath(fill), gradient); });
    }

    p.setFont(texts[2].font);
    p.setPen(V3Palette::purpleLight());
    p.drawText(texts[2].box, texts[2].flags, texts[2].text);

    if (i + 1 < m_rows.size()) {
        const double y = line.bottom() + kStackSpacing;
        p.fillRect(QRectF(0, y, line.width(), kDivider), V3Palette::withOpacity(V3Palette::purple(), 0.1));
    }
}

std::array<TextRun, 3> V3VesselsListView::rowRuns(int i) const
{
    const VesselRow& row = m_rows[i];
    const QRectF line = lineRect(i);
    const QRectF track = trackRect(i);
    const double nameTop = track.top() - kColumnSpacing - nameLineHeight();
    const QFontMetricsF nm(nameFont()), am(aliasFont());
    const double baseline = nameTop + std::max(nm.ascent(), am.ascent());
    const double aliasWidth = am.horizontalAdvance(row.alias);
    const double nameWidth = std::max(0.0, track.width() - (row.alias.isEmpty() ? 0 : 6 + aliasWidth));
    const QString name = nm.elidedText(row.name, Qt::ElideRight, nameWidth);
    const double nameAdvance = nm.horizontalAdvance(name);
    const QString alias = am.elidedText(row.alias, Qt::ElideRight, std::max(0.0, track.width() - nameAdvance - 6));
    // Boxes whose tops lie one ascent above the shared baseline.
    const QRectF nameBox(track.left(), baseline - nm.ascent(), nameAdvance + 1, nm.height());
    const QRectF aliasBox(track.left() + nameAdvance + 6, baseline - am.ascent(), am.horizontalAdvance(alias) + 1,
                          am.height());
    const double tw = timeWidth(row.timeText);
    return {TextRun{name, nameFont(), nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine},
            TextRun{alias, aliasFont(), aliasBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine},
            TextRun{row.timeText, timeFont(), QRectF(line.right() - tw, line.top(), tw, line.height()),
                    Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine}};
}

QList<TextBox> V3VesselsListView::textBoxes() const
{
    QList<TextBox> boxes;
    for (int i = 0; i < m_rows.size(); ++i) {
        for (const TextRun& run : rowRuns(i))
            boxes << TextInk::box(run);
    }
    return boxes;
}

void V3VesselsListView::paintRows(QPainter& p) const
{
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < m_rows.size(); ++i)
        paintRow(p, i);
}

void V3VesselsListView::paintEvent(QPaintEvent*)
{
    if (m_rows.isEmpty())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_layer.layer(size(), devicePixelRatioF(), QString::number(m_generation),
                                     [this](QPainter& lp) { paintRows(lp); }));
}

} // namespace velmora
