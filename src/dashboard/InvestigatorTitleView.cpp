#include "dashboard/InvestigatorTitleView.h"

#include "ui_kit/Glow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/TextInk.h"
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

std::array<TextRun, 2> InvestigatorTitleView::runs() const
{
    const QFontMetricsF zh(chineseFont()), en(englishFont());
    const double lh = firstLineHeight();
    const double textWidth = zh.horizontalAdvance(m_title.chinese);
    const double x0 = width() / 2.0 - (textWidth + 2 * (kSealSize + kSealSpacing)) / 2;
    const QRectF textRect(x0 + kSealSize + kSealSpacing, kPadding, textWidth, lh);
    return {TextRun{m_title.chinese, chineseFont(), textRect, Qt::AlignCenter | Qt::TextSingleLine},
            TextRun{m_title.english, englishFont(), QRectF(0, kPadding + lh + kLineSpacing, width(), en.height()),
                    Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine}};
}

QList<TextBox> InvestigatorTitleView::textBoxes() const
{
    const std::array<TextRun, 2> r = runs();
    return {TextInk::box(r[0]), TextInk::box(r[1])};
}

void InvestigatorTitleView::paintTitle(QPainter& p) const
{
    const std::array<TextRun, 2> r = runs();
    const QRectF& textRect = r[0].box;
    const double lh = textRect.height();
    const double sealTop = textRect.top() + (lh - kSealSize) / 2;
    SystemSymbol::paint(p, QStringLiteral("seal.fill"),
                        QRectF(textRect.left() - kSealSpacing - kSealSize, sealTop, kSealSize, kSealSize),
                        V3Palette::purpleLight());
    SystemSymbol::paint(p, QStringLiteral("seal.fill"), QRectF(textRect.right() + kSealSpacing, sealTop, kSealSize, kSealSize),
                        V3Palette::purpleLight());
    paintWithGlow(p, textRect.adjusted(-12, -12, 12, 12), V3Palette::withOpacity(V3Palette::purple(), 0.55), 5,
                  [&](QPainter& gp) {
                      gp.setFont(r[0].font);
                      gp.setPen(V3Palette::purpleLight());
                      gp.drawText(textRect, r[0].flags, r[0].text);
                  });
    p.setFont(r[1].font);
    p.setPen(V3Palette::inkSoft());
    p.drawText(r[1].box, r[1].flags, r[1].text);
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
