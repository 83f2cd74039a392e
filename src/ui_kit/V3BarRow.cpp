#include "ui_kit/V3BarRow.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/Glow.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kBarHeight = 9;

// The bar's own surface: the row repaints it only when its size changes.
class BarArea final : public QWidget
{
public:
    BarArea(double progress, V3BarRow::BarTint tint, QWidget* parent)
        : QWidget(parent), m_progress(progress), m_tint(tint)
    {
        setMinimumHeight(20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPixmap& layer = m_cache.layer(size(), devicePixelRatioF(), QString(), [this](QPainter& lp) {
            const QRectF r(0, (height() - kBarHeight) / 2, width(), kBarHeight);
            V3BarRow::paintBar(lp, r, m_progress, m_tint);
        });
        p.drawPixmap(0, 0, layer);
    }

private:
    double m_progress;
    V3BarRow::BarTint m_tint;
    LayerCache m_cache;
};

} // namespace

double V3BarRow::clampedProgress(double progress)
{
    if (std::isnan(progress))
        return 1;
    return std::max(0.0, std::min(1.0, progress));
}

QGradientStops V3BarRow::gradient(BarTint tint)
{
    switch (tint) {
    case BarTint::Purple:
        return V3Palette::accentGradient();
    case BarTint::Teal:
        return V3Palette::tealGradient();
    case BarTint::Gold:
        return V3Palette::evenStops({QColor(140, 101, 32), V3Palette::gold()});
    }
    return V3Palette::accentGradient();
}

QColor V3BarRow::shadowColor(BarTint tint)
{
    const QColor glow = tint == BarTint::Teal  ? V3Palette::teal()
                        : tint == BarTint::Gold ? V3Palette::gold()
                                                : V3Palette::purple();
    return V3Palette::withOpacity(glow, 0.65);
}

void V3BarRow::paintBar(QPainter& painter, const QRectF& barRect, double progress, BarTint tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath track = capsulePath(barRect);
    painter.fillPath(track, V3Palette::withOpacity(QColor(40, 25, 70), 0.6));
    painter.strokePath(capsulePath(barRect.adjusted(0.5, 0.5, -0.5, -0.5)),
                       QPen(V3Palette::withOpacity(V3Palette::purpleLine(), 0.65), 1));
    const double fillWidth = std::max(0.0, barRect.width() * clampedProgress(progress));
    if (fillWidth > 0) {
        const QRectF fillRect(barRect.left(), barRect.top(), fillWidth, barRect.height());
        const QPainterPath fill = capsulePath(fillRect);
        paintWithGlow(painter, fillRect, shadowColor(tint), 6, [&](QPainter& p) {
            // The gradient spans the fill itself: a part-filled bar still runs through every stop.
            p.fillPath(fill, V3Palette::leadingToTrailing(fillRect, gradient(tint)));
            QLinearGradient highlight(fillRect.topLeft(), QPointF(fillRect.left(), fillRect.center().y()));
            highlight.setColorAt(0, QColor(255, 255, 255, 77));
            highlight.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillPath(fill, highlight);
        });
    }
    painter.restore();
}

V3BarRow::V3BarRow(QWidget* icon, const QString& labelText, double progress, const QString& trailingText,
                   BarTint tint, QWidget* parent)
    : QWidget(parent), m_progress(clampedProgress(progress)), m_tint(tint)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (icon) {
        icon->setParent(this);
        icon->setFixedSize(14, 14);
        setTextColor(icon, V3Palette::purpleLight());
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    QLabel* name = plainLabel(labelText, V3Font::tracked(V3Font::cjk(11), 0.6), V3Palette::inkSoft(), this);
    name->setFixedWidth(70);
    row->addWidget(name, 0, Qt::AlignVCenter);
    m_bar = new BarArea(m_progress, m_tint, this);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    QFont trailingFont = V3Font::display(false, 11);
    trailingFont.setWeight(QFont::DemiBold);
    QLabel* trailing = plainLabel(trailingText, trailingFont, V3Palette::purpleLight(), this);
    trailing->setMinimumWidth(40);
    trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace velmora
