#include "dashboard/detail/QuestRowParts.h"

#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora::QuestRowParts {


QFont monoFont(double size, QFont::Weight weight)
{
    return SanType::mono(size, weight);
}

QFont figureFont()
{
    QFont f = V3Font::tracked(V3Font::display(false, 11), 0.4);
    f.setWeight(QFont::DemiBold);
    return f;
}

QWidget* textColumn(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // One line of title; up to two of subtitle, each given the height its lines need.
    auto* titleLabel = new ParagraphLabel(title, V3Font::cjk(12, QFont::DemiBold), V3Palette::ink(), 0, column);
    titleLabel->setMaximumLines(1);
    auto* subtitleLabel = new ParagraphLabel(subtitle, V3Font::tracked(V3Font::cjk(10), 0.4), V3Palette::inkSoft(), 0, column);
    subtitleLabel->setMaximumLines(2);
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    return column;
}

QWidget* iconColumn(QWidget* parent)
{
    auto* icon = new QWidget(parent);
    icon->setFixedSize(kIconColumn, static_cast<int>(kRing));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

void paintRowShape(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, kRowRadius, kRowRadius);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRowRadius - 0.5, kRowRadius - 0.5);
}

QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    return layout;
}

} // namespace velmora::QuestRowParts
