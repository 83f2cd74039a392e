#include "shell/MenuBarPopoverHeader.h"

#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

struct Column
{
    QString label;
    QString value;
    QFont valueFont;
    QColor valueColor;
    QString third;
};

QFont monoBold(double size)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(SanType::pixelSizeFor(size));
    f.setWeight(QFont::Bold);
    return f;
}

QFont labelFont() { return SanType::systemFont(10, QFont::Medium); }
QFont thirdFont() { return SanType::systemFont(11); }
QFont sanFont() { return MenuBarPopoverHeader::sanValueFont(); }

constexpr double kLineSpacing = 3;

// A value font scaled down until the text fits, but never below the minimum scale.
QFont fitted(QFont font, const QString& text, double width)
{
    const int full = font.pixelSize();
    const int floor = std::max(1, int(full * MenuBarPopoverHeader::kMinScale));
    for (int px = full; px >= floor; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

} // namespace

QFont MenuBarPopoverHeader::sanValueFont()
{
    // Heavy is weight 800; QFont::Black would be 900.
    return SanType::systemFont(36, QFont::ExtraBold);
}

MenuBarPopoverHeader::MenuBarPopoverHeader(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuBarPopoverHeader::setModel(const MenuBarPopoverModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    update();
}

double MenuBarPopoverHeader::columnWidth(double width)
{
    return std::max(0.0, (width - 4 * kSpacing - 2) / 3);
}

double MenuBarPopoverHeader::columnLeft(int index, double width)
{
    return index * (columnWidth(width) + 2 * kSpacing + 1);
}

QSize MenuBarPopoverHeader::sizeHint() const
{
    const double h = QFontMetricsF(labelFont()).height() + kLineSpacing + QFontMetricsF(sanFont()).height()
                     + kLineSpacing + QFontMetricsF(thirdFont()).height();
    return {348, int(std::ceil(std::max(h, kRuleHeight)))};
}

void MenuBarPopoverHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Appearance appearance = appearanceOf(this);
    const QColor secondary = CapsuleButtonStyle::secondaryLabel(appearance);

    const Column columns[3] = {
        {QStringLiteral("当前 SAN"), m_model.sanText, sanFont(), m_model.stateColor, m_model.stateTag},
        {QStringLiteral("异世界沉浸"), m_model.immersionText, monoBold(22), SanPalette::stable(), QStringLiteral(" ")},
        {QStringLiteral("今日恢复"), m_model.recoveryText, monoBold(22), SanPalette::positive(), QStringLiteral(" ")},
    };

    const double w = width();
    const double colW = columnWidth(w);
    const QFontMetricsF labelFm(labelFont());
    const QFontMetricsF thirdFm(thirdFont());
    const double valueLineHeight = QFontMetricsF(sanFont()).height();
    const double contentHeight = labelFm.height() + kLineSpacing + valueLineHeight + kLineSpacing + thirdFm.height();
    const double top = (height() - contentHeight) / 2;

    for (int i = 0; i < 3; ++i) {
        const Column& c = columns[i];
        const double x = columnLeft(i, w);
        double y = top;
        p.setFont(labelFont());
        p.setPen(secondary);
        p.drawText(QRectF(x, y, colW, labelFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   labelFm.elidedText(c.label, Qt::ElideRight, colW));
        y += labelFm.height() + kLineSpacing;

        const QFont valueFont = fitted(c.valueFont, c.value, colW);
        const QFontMetricsF valueFm(valueFont);
        p.setFont(valueFont);
        p.setPen(c.valueColor);
        p.drawText(QRectF(x, y, colW, valueLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   valueFm.elidedText(c.value, Qt::ElideRight, colW));
        y += valueLineHeight + kLineSpacing;

        p.setFont(thirdFont());
        p.setPen(secondary);
        p.drawText(QRectF(x, y, colW, thirdFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   thirdFm.elidedText(c.third, Qt::ElideRight, colW));

        if (i < 2) {
            const double ruleX = x + colW + kSpacing;
            p.fillRect(QRectF(ruleX, (height() - kRuleHeight) / 2, 1, kRuleHeight),
                       V3Palette::withOpacity(secondary, 0.18));
        }
    }
}

} // namespace velmora
