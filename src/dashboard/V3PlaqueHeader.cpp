#include "dashboard/V3PlaqueHeader.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/CornerMark.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/TextInk.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kRadius = 14;
constexpr double kSideInset = 28;
constexpr double kBottomInset = 20;
constexpr double kTopInset = 18;
constexpr double kControlsSpacing = 10;
constexpr double kOrnamentSize = 36;

const QString kTitle = QStringLiteral("调 查 员 今 日 档 案");
const QString kSubtitleEngraved = QStringLiteral("INVESTIGATOR'S DOSSIER");
const QString kSubtitleDisplay = QStringLiteral("The Investigator's Daily Sigil");

QFont titleFont()
{
    return V3Font::tracked(V3Font::cjk(26, QFont::Bold), 0);
}

QFont engravedFont()
{
    return V3Font::tracked(V3Font::engraved(11, QFont::DemiBold), 2.4);
}

QFont subtitleFont()
{
    return V3Font::tracked(V3Font::display(true, 11), 0.6);
}

QFont dateFont()
{
    return V3Font::tracked(V3Font::display(true, 12), 0.6);
}

QColor tileFill()
{
    return QColor::fromRgbF(28 / 255.f, 18 / 255.f, 55 / 255.f, 0.5f);
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The four corner ornaments, over everything else on the plaque (the gear tile included) and
// never taking pointer input.
class PlaqueOrnaments final : public QWidget
{
public:
    explicit PlaqueOrnaments(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_layer.layer(size(), devicePixelRatioF(), QString(), [this](QPainter& lp) {
            const QRectF r(rect());
            const double s = kOrnamentSize;
            CornerMark::paint(lp, QRectF(r.left(), r.top(), s, s), true);
            CornerMark::paint(lp, QRectF(r.right() - s, r.top(), s, s), true, true, false);
            CornerMark::paint(lp, QRectF(r.left(), r.bottom() - s, s, s), false, false, true);
            CornerMark::paint(lp, QRectF(r.right() - s, r.bottom() - s, s, s), false, true, true);
        }));
    }

private:
    LayerCache m_layer;
};

} // namespace

PlaqueGearButton::PlaqueGearButton(QWidget* parent) : QAbstractButton(parent)
{
    setToolTip(QStringLiteral("设置"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("设置"));
}

QSize PlaqueGearButton::sizeHint() const
{
    return {static_cast<int>(kTileSize), static_cast<int>(kTileSize)};
}

void PlaqueGearButton::paintTile(QPainter& p, const QRectF& tile)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedRect(tile, 8), tileFill());
    p.strokePath(roundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 7.5), QPen(V3Palette::purpleLine(), 1));
    const QRectF glyph(tile.center().x() - 8, tile.center().y() - 8, 16, 16);
    SystemSymbol::paint(p, QStringLiteral("gearshape"), glyph, V3Palette::purpleLight());
    p.restore();
}

void PlaqueGearButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintTile(p, QRectF(rect()));
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7), QPen(V3Palette::purpleLight(), 1));
    }
}

V3PlaqueHeader::V3PlaqueHeader(const QString& dateText, std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent), m_dateText(dateText), m_onSettings(std::move(onSettings)), m_gear(new PlaqueGearButton(this))
{
    connect(m_gear, &QAbstractButton::clicked, this, [this] {
        if (m_onSettings)
            m_onSettings();
    });
    m_ornaments = new PlaqueOrnaments(this);
    m_ornaments->raise();
    relayout();
}

void V3PlaqueHeader::setDateText(const QString& text)
{
    if (text == m_dateText)
        return;
    m_dateText = text;
    relayout();
    update();
}

QRectF V3PlaqueHeader::plaqueRect() const
{
    return QRectF(rect()).adjusted(kOrnamentOverhang, kOrnamentOverhang, -kOrnamentOverhang, -kOrnamentOverhang);
}

QRect V3PlaqueHeader::geometryFor(const QRectF& plaque)
{
    return plaque.adjusted(-kOrnamentOverhang, -kOrnamentOverhang, kOrnamentOverhang, kOrnamentOverhang).toAlignedRect();
}

QSize V3PlaqueHeader::sizeHint() const
{
    return {900, 100 + 2 * static_cast<int>(kOrnamentOverhang)};
}

void V3PlaqueHeader::paintOutside(QPainter& painter, const QRectF& plaque)
{
    if (!plaque.isValid())
        return;
    const double margin = 60;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Drawn afresh each time: the page keeps the result in its own layer.
    QPixmap layer = LayerCache::render(plaque.size() + QSizeF(2 * margin, 2 * margin), dpr, QPainter::Antialiasing,
                                       [&](QPainter& p) {
                                           const QRectF local(margin, margin, plaque.width(), plaque.height());
                                           Shadow::paintShadowOnly(p, local.adjusted(-margin, -margin, margin, margin),
                                                                   22, QColor::fromRgbF(0, 0, 0, 0.45f), QPointF(0, 4),
                                                                   [&](QPainter& sp) {
                                                                       sp.fillPath(roundedRect(local, kRadius), Qt::black);
                                                                   });
                                       });
    layer.setDevicePixelRatio(dpr);
    painter.drawPixmap(plaque.topLeft() - QPointF(margin, margin), layer);
}

void V3PlaqueHeader::relayout()
{
    const QRectF body = plaqueRect();
    const double bottom = body.bottom() - kBottomInset;
    const double tile = PlaqueGearButton::kTileSize;
    const QRectF tileRect(body.right() - kSideInset - tile, bottom - tile, tile, tile);
    m_gear->setGeometry(tileRect.toAlignedRect());
    // The ornaments sit in the plaque's corners, pushed one point outward: the widget's own edges.
    if (m_ornaments)
        m_ornaments->setGeometry(rect());

    const QFontMetricsF fm(dateFont());
    const double capsuleWidth = 14 + 10 + 6 + fm.horizontalAdvance(m_dateText) + 14;
    const double capsuleHeight = std::max(fm.height(), 10.0) + 14;
    m_capsule = QRectF(tileRect.left() - kControlsSpacing - capsuleWidth, tileRect.center().y() - capsuleHeight / 2,
                       capsuleWidth, capsuleHeight);
}

void V3PlaqueHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void V3PlaqueHeader::paintPlaque(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = plaqueRect();

    // Body: a vertical gradient with a faint purple inner border.
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(40 / 255.f, 22 / 255.f, 80 / 255.f, 0.55f));
    fill.setColorAt(1, QColor::fromRgbF(18 / 255.f, 10 / 255.f, 38 / 255.f, 0.65f));
    p.fillPath(roundedRect(body, kRadius), fill);
    p.strokePath(roundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5),
                 QPen(V3Palette::withOpacity(V3Palette::purple(), 0.2), 1));

    // Title block, resting on the bottom inset: the title over the subtitle row, 4 apart.
    const std::array<TextRun, 4> runs = textRuns();
    const TextRun& title = runs[0];
    auto drawTitle = [&](QPainter& tp) {
        tp.setFont(title.font);
        tp.setPen(V3Palette::ink());
        tp.drawText(title.box, title.flags, title.text);
    };
    // Each glow gets room for its own blur (three radii) and no more: blurs cost by area.
    auto around = [&](double radius) { return title.box.adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius); };
    Shadow::paintShadowOnly(p, around(30), 30, V3Palette::purpleDeep(), QPointF(0, 0), drawTitle);
    Shadow::paintShadowOnly(p, around(14), 14, V3Palette::purple(), QPointF(0, 0), drawTitle);
    Shadow::paintWithShadow(p, around(2), 2, QColor::fromRgbF(1, 1, 1, 0.5f), QPointF(0, 0), drawTitle);

    p.setFont(runs[1].font);
    p.setPen(V3Palette::inkSoft());
    p.drawText(runs[1].box, runs[1].flags, runs[1].text);
    p.setFont(runs[2].font);
    p.setPen(V3Palette::inkMuted());
    p.drawText(runs[2].box, runs[2].flags, runs[2].text);

    // Date capsule.
    p.fillPath(capsulePath(m_capsule), QColor::fromRgbF(28 / 255.f, 18 / 255.f, 55 / 255.f, 0.7f));
    p.strokePath(capsulePath(m_capsule.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(V3Palette::purpleLine(), 1));
    const double glyphTop = m_capsule.center().y() - 5;
    SystemSymbol::paint(p, QStringLiteral("calendar"), QRectF(m_capsule.left() + 14, glyphTop, 10, 10),
                        V3Palette::purpleLight());
    p.setFont(runs[3].font);
    p.setPen(V3Palette::purpleLight());
    p.drawText(runs[3].box, runs[3].flags, runs[3].text);

    // The gear tile's faint glow (the tile itself is the button).
    const QRectF tile = QRectF(m_gear->geometry());
    Shadow::paintShadowOnly(p, tile.adjusted(-40, -40, 40, 40), 12, V3Palette::purpleFaint(), QPointF(0, 0),
                            [&](QPainter& tp) { tp.fillPath(roundedRect(tile, 8), Qt::black); });
}

std::array<TextRun, 4> V3PlaqueHeader::textRuns() const
{
    const QRectF body = plaqueRect();
    const QFont title = titleFont();
    const QFont engraved = engravedFont();
    const QFont subtitle = subtitleFont();
    const double subtitleHeight = std::max(QFontMetricsF(engraved).height(), QFontMetricsF(subtitle).height());
    const double titleHeight = QFontMetricsF(title).height();
    const double left = body.left() + kSideInset;
    const double bottom = body.bottom() - kBottomInset;
    const double titleTop = std::max(bottom - subtitleHeight - 4 - titleHeight, body.top() + kTopInset);
    const QRectF titleBox(left, titleTop, QFontMetricsF(title).horizontalAdvance(kTitle) + 4, titleHeight);
    const double rowTop = titleBox.bottom() + 4;
    const double engravedWidth = QFontMetricsF(engraved).horizontalAdvance(kSubtitleEngraved) + 4;
    const QRectF displayBox(left + engravedWidth + 14, rowTop,
                            QFontMetricsF(subtitle).horizontalAdvance(kSubtitleDisplay) + 4, subtitleHeight);
    const QRectF dateBox(m_capsule.left() + 14 + 10 + 6, m_capsule.top(), m_capsule.width() - 44, m_capsule.height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    return {TextRun{kTitle, title, titleBox, flags},
            TextRun{kSubtitleEngraved, engraved, QRectF(left, rowTop, engravedWidth, subtitleHeight), flags},
            TextRun{kSubtitleDisplay, subtitle, displayBox, flags}, TextRun{m_dateText, dateFont(), dateBox, flags}};
}

QList<TextBox> V3PlaqueHeader::textBoxes() const
{
    QList<TextBox> boxes;
    for (const TextRun& run : textRuns())
        boxes << TextInk::box(run);
    return boxes;
}

void V3PlaqueHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QString key = m_dateText + u'|' + QString::number(m_capsule.width(), 'f', 2);
    p.drawPixmap(0, 0, m_layer.layer(size(), devicePixelRatioF(), key, [this](QPainter& lp) { paintPlaque(lp); }));
}

} // namespace velmora
