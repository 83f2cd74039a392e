#include "shell/detail/StrongAlertParts.h"

#include "ui_kit/CardIconCache.h"
#include "ui_kit/SanType.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace velmora::detail {

namespace {

QFont labelFont() { return V3Font::cjk(12); }
QFont numberFont() { return SanType::systemFont(40, QFont::Bold); }

// One layout of the text at a width; the document is cheap for two short lines.
void layoutDocument(QTextDocument& doc, const QString& text, const QFont& font, double lineSpacing, double width)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setPlainText(text);
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(block);
    doc.setTextWidth(std::max(1.0, width));
}

} // namespace

AlertIconBlock::AlertIconBlock(const QString& artworkName, QWidget* parent)
    : QWidget(parent)
    , m_artworkName(artworkName)
{
    const auto renderer = CardIconCache::shared().image(artworkName);
    m_hasArtwork = renderer && renderer->isValid();
    setFixedSize(sizeHint());
}

void AlertIconBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double inset = (kFrame - kTile) / 2;
    const QRectF tile(inset, inset, kTile, kTile);
    QPainterPath shape;
    shape.addRoundedRect(tile, kCornerRadius, kCornerRadius);

    const auto renderer = m_hasArtwork ? CardIconCache::shared().image(m_artworkName) : nullptr;
    if (renderer && renderer->isValid()) {
        Shadow::paintWithShadow(p, QRectF(rect()), 16, V3Palette::withOpacity(V3Palette::purple(), 0.5), QPointF(0, 4),
                                [&](QPainter& q) {
                                    q.save();
                                    q.setClipPath(shape);
                                    // Fill the square: the artwork is scaled to cover it, centred.
                                    QSizeF art = renderer->defaultSize();
                                    if (art.isEmpty())
                                        art = tile.size();
                                    const double scale = std::max(kTile / art.width(), kTile / art.height());
                                    const QSizeF drawn = art * scale;
                                    renderer->render(&q, QRectF(tile.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn));
                                    q.restore();
                                    q.setPen(QPen(V3Palette::withOpacity(V3Palette::purpleLight(), 0.55), 1.0));
                                    q.setBrush(Qt::NoBrush);
                                    q.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                                                      kCornerRadius - 0.5);
                                });
        return;
    }
    Shadow::paintWithShadow(p, QRectF(rect()), 14, V3Palette::withOpacity(V3Palette::purple(), 0.4), QPointF(0, 0),
                            [&](QPainter& q) {
                                q.fillPath(shape, V3Palette::topToBottom(tile, {{0.0, V3Palette::cardTop()},
                                                                               {1.0, V3Palette::cardBottom()}}));
                                const QRectF symbol(tile.center() - QPointF(22, 22), QSizeF(44, 44));
                                SystemSymbol::paint(q, QStringLiteral("eye.trianglebadge.exclamationmark.fill"), symbol,
                                                    V3Palette::purpleLight());
                            });
}

SanReadout::SanReadout(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SanReadout::setValue(const QString& number, const QColor& tint)
{
    if (number == m_number && tint == m_tint)
        return;
    m_number = number;
    m_tint = tint;
    updateGeometry();
    update();
}

QSize SanReadout::sizeHint() const
{
    const QFontMetricsF label(labelFont());
    const QFontMetricsF num(numberFont());
    const double w = label.horizontalAdvance(QStringLiteral("当前 SAN")) + kSpacing
                     + num.horizontalAdvance(m_number.isEmpty() ? QStringLiteral("100") : m_number);
    return {int(std::ceil(w)), int(std::ceil(std::max(num.ascent(), label.ascent()) + num.descent()))};
}

void SanReadout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString label = QStringLiteral("当前 SAN");
    const QFontMetricsF labelFm(labelFont());
    const QFontMetricsF numFm(numberFont());
    const double total = labelFm.horizontalAdvance(label) + kSpacing + numFm.horizontalAdvance(m_number);
    const double baseline = (height() - (numFm.ascent() + numFm.descent())) / 2 + numFm.ascent();
    double x = (width() - total) / 2;
    p.setFont(labelFont());
    p.setPen(V3Palette::inkSoft());
    p.drawText(QPointF(x, baseline), label);
    x += labelFm.horizontalAdvance(label) + kSpacing;
    p.setFont(numberFont());
    p.setPen(m_tint);
    p.drawText(QPointF(x, baseline), m_number);
}

CenteredTextView::CenteredTextView(const QFont& font, const QColor& color, double lineSpacing, double sideInset,
                                   QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
    , m_sideInset(sideInset)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CenteredTextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

int CenteredTextView::heightForWidth(int width) const
{
    QTextDocument doc;
    layoutDocument(doc, m_text, m_font, m_lineSpacing, width - 2 * m_sideInset);
    return int(std::ceil(doc.size().height()));
}

QSize CenteredTextView::sizeHint() const
{
    const int w = 520;
    return {w, heightForWidth(w)};
}

void CenteredTextView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QTextDocument doc;
    layoutDocument(doc, m_text, m_font, m_lineSpacing, width() - 2 * m_sideInset);
    p.translate(m_sideInset, 0);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_color);
    doc.documentLayout()->draw(&p, context);
}

} // namespace velmora::detail
