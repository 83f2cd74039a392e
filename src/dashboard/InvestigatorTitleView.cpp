#include "dashboard/InvestigatorTitleView.h"

#include "ui_kit/Glow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr double kPadding = 4;
constexpr double kLineSpacing = 2;
constexpr double kSealSize = 10;
constexpr double kSealSpacing = 8;

QFont chineseFont()
{
    return V3Font::tracked(V3Font::cjk(12, QFont::DemiBold), 3);
}

QFont englishFont()
{
    return V3Font::tracked(V3Font::display(true, 10), 1);
}

double firstLineHeight()
{
    return std::max(kSealSize, QFontMetricsF(chineseFont()).height());
}

} // namespace

InvestigatorTitleView::InvestigatorTitleView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InvestigatorTitleView::setTitle(const InvestigatorTitle& title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

QSize InvestigatorTitleView::sizeHint() const
{
    const QFontMetricsF zh(chineseFont()), en(englishFont());
    const double w = std::max(zh.horizontalAdvance(m_title.chinese) + 2 * (kSealSize + kSealSpacing),
                              en.horizontalAdvance(m_title.english));
    const double h = kPadding + firstLineHeight() + kLineSpacing + en.height() + kPadding;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void InvestigatorTitleView::paintTitle(QPainter& p) const
{
    const QFontMetricsF zh(chineseFont()), en(englishFont());
    const double cx = width() / 2.0;
    const double lh = firstLineHeight();
    const double top = kPadding;
    const double textWidth = zh.horizontalAdvance(m_title.chinese);
    const double rowWidth = textWidth + 2 * (kSealSize + kSealSpacing);
    const double x0 = cx - rowWidth / 2;
    const QRectF textRect(x0 + kSealSize + kSealSpacing, top, textWidth, lh);

    SystemSymbol::paint(p, QStringLiteral("seal.fill"), QRectF(x0, top + (lh - kSealSize) / 2, kSealSize, kSealSize),
                        V3Palette::purpleLight());
    SystemSymbol::paint(p, QStringLiteral("seal.fill"),
                        QRectF(textRect.right() + kSealSpacing, top + (lh - kSealSize) / 2, kSealSize, kSealSize),
                        V3Palette::purpleLight());
    paintWithGlow(p, textRect.adjusted(-12, -12, 12, 12), V3Palette::withOpacity(V3Palette::purple(), 0.55), 5,
                  [&](QPainter& gp) {
                      gp.setFont(chineseFont());
                      gp.setPen(V3Palette::purpleLight());
                      gp.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_title.chinese);
                  });
    p.setFont(englishFont());
    p.setPen(V3Palette::inkSoft());
    p.drawText(QRectF(0, top + lh + kLineSpacing, width(), en.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               m_title.english);
}

void InvestigatorTitleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QString key = m_title.chinese + u'|' + m_title.english;
    p.drawPixmap(0, 0, m_cache.layer(size(), devicePixelRatioF(), key, [this](QPainter& lp) {
        lp.setRenderHint(QPainter::TextAntialiasing);
        paintTitle(lp);
    }));
}

} // namespace velmora
