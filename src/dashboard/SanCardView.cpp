#include "dashboard/SanCardView.h"

#include "dashboard/CenterEyeView.h"
#include "dashboard/SanCardModel.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/detail/OnScreenTimer.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr double kStackSpacing = 12;
constexpr double kHeadlineLift = 10;
constexpr double kClockDrop = 10;
constexpr double kClockBottomPadding = -6;

QFont headlineZhFont()
{
    return V3Font::tracked(V3Font::cjk(13, QFont::DemiBold), 2.5);
}

QFont headlineEnFont()
{
    return V3Font::tracked(V3Font::display(true, 10), 1);
}

QFont captionFont()
{
    return V3Font::cjk(11);
}

QFont clockFont()
{
    if (std::optional<QFont> named = V3Font::resolve({QStringLiteral("Trattatello")}, 28))
        return *named;
    QFont font;
    font.setPixelSize(28);
    return font;
}

double headlineHeight()
{
    return QFontMetricsF(headlineZhFont()).height() + 2 + QFontMetricsF(headlineEnFont()).height();
}

double captionHeight()
{
    return std::max(QFontMetricsF(captionFont()).height(), 11.0);
}

double clockBlockHeight()
{
    return captionHeight() - 10 + QFontMetricsF(clockFont()).height();
}

// Text centred in a box, with a glow behind it.
void drawGlowText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
                  const QColor& glow, double radius)
{
    auto draw = [&](QPainter& tp) {
        tp.setFont(font);
        tp.setPen(color);
        tp.drawText(box, Qt::AlignCenter, text);
    };
    Shadow::paintWithShadow(p, box.adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius), radius, glow,
                            QPointF(0, 0), draw);
}

} // namespace

SanCardView::SanCardView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stateLabel = plainLabel(SanCardModel::stateLabel(m_state), QFont(), V3Palette::inkMuted(), nullptr);
    m_head = new V3CardHead(nullptr, QStringLiteral("Sanity"), QStringLiteral("当 前 SAN 值"), m_stateLabel, this);
    m_eye = new CenterEyeView(this);
    m_eye->setViewSize(2 * m_orbSize);
    m_orb = new V3SanOrbView(this);
    m_clockText = SanCardModel::immersionClock(0);
    m_clockTimer = new OnScreenTimer(this, kClockIntervalMs, [this] { refreshClock(); });
    relayout();
}

bool SanCardView::isClockTicking() const
{
    return m_clockTimer->isActive();
}

void SanCardView::setSan(double san)
{
    m_orb->setSan(san);
    m_eye->setSan(san);
    if (san == m_san)
        return;
    const SanCardModel::Headline before = SanCardModel::headline(m_san);
    m_san = san;
    if (SanCardModel::headline(m_san) != before)
        update(m_headlineRect.toAlignedRect().adjusted(-20, -20, 20, 20));
}

void SanCardView::setState(SanState state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_stateLabel->setText(SanCardModel::stateLabel(state));
    m_stateLabel->adjustSize();
    m_head->layout()->invalidate();
}

void SanCardView::setOrbSize(double size)
{
    if (!std::isfinite(size) || size == m_orbSize)
        return;
    m_orbSize = size;
    m_orb->setOrbSize(size);
    m_eye->setViewSize(2 * size);
    updateGeometry();
    relayout();
}

void SanCardView::setPaused(bool paused)
{
    m_orb->setPaused(paused);
    m_eye->setPaused(paused);
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused)
        refreshClock(); // the clock may have moved on while it was off screen
    m_clockTimer->setPaused(paused);
}

void SanCardView::setImmersionSource(std::function<qint64()> source)
{
    m_immersionSource = std::move(source);
    refreshClock();
}

void SanCardView::refreshClock()
{
    const QString text = SanCardModel::immersionClock(m_immersionSource ? m_immersionSource() : 0);
    if (text == m_clockText)
        return;
    m_clockText = text;
    update(m_clockRect.toAlignedRect().adjusted(-20, -20, 20, 20));
}

QSize SanCardView::sizeHint() const
{
    const double h = m_head->sizeHint().height() + kStackSpacing + headlineHeight() + kStackSpacing + m_orbSize +
                     kStackSpacing + clockBlockHeight() + kClockBottomPadding;
    return {static_cast<int>(std::ceil(m_orbSize)), static_cast<int>(std::ceil(h))};
}

QSize SanCardView::minimumSizeHint() const
{
    return {0, 0};
}

void SanCardView::relayout()
{
    const double w = width();
    const double headHeight = m_head->sizeHint().height();
    m_head->setGeometry(0, 0, width(), static_cast<int>(std::ceil(headHeight)));

    double y = headHeight + kStackSpacing;
    m_headlineRect = QRectF(0, y - kHeadlineLift, w, headlineHeight());
    y += headlineHeight() + kStackSpacing;
    m_orbSquare = QRectF((w - m_orbSize) / 2, y, m_orbSize, m_orbSize);
    y += m_orbSize + kStackSpacing;
    m_clockRect = QRectF(0, y + kClockDrop, w, clockBlockHeight());

    // The orb widget is wider than its square so that the ring and its glow are not cut; it is
    // centred on the square and takes no input.
    const double view = V3SanOrbView::viewSizeFor(m_orbSize);
    const QPointF c = m_orbSquare.center();
    m_orb->setGeometry(QRectF(c.x() - view / 2, c.y() - view / 2, view, view).toAlignedRect());
    m_orb->lower();
    // The eye behind the orb reaches half an orb past each side of the orb's square.
    const double eye = 2 * m_orbSize;
    m_eye->setGeometry(QRectF(c.x() - eye / 2, c.y() - eye / 2, eye, eye).toAlignedRect());
    m_eye->lower();
    update();
}

void SanCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SanCardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshClock();
}

void SanCardView::paintHeadline(QPainter& p) const
{
    const SanCardModel::Headline line = SanCardModel::headline(m_san);
    const QFont zh = headlineZhFont();
    const double zhHeight = QFontMetricsF(zh).height();
    const QRectF zhBox(m_headlineRect.left(), m_headlineRect.top(), m_headlineRect.width(), zhHeight);
    drawGlowText(p, zhBox, line.zh, zh, V3Palette::purpleLight(), V3Palette::withOpacity(V3Palette::purple(), 0.6), 5);
    const QRectF enBox(m_headlineRect.left(), zhBox.bottom() + 2, m_headlineRect.width(),
                       QFontMetricsF(headlineEnFont()).height());
    p.setFont(headlineEnFont());
    p.setPen(V3Palette::inkSoft());
    p.drawText(enBox, Qt::AlignCenter, line.en);
}

void SanCardView::paintClock(QPainter& p) const
{
    // Caption row: the hourglass and the sentence, centred together, 8 points apart.
    const QFont caption = captionFont();
    const QString sentence = QStringLiteral("你已被屏幕凝视");
    const double textWidth = QFontMetricsF(caption).horizontalAdvance(sentence);
    const double symbol = 11;
    const double rowWidth = symbol + 8 + textWidth;
    const double rowHeight = captionHeight();
    const double left = m_clockRect.center().x() - rowWidth / 2;
    SystemSymbol::paint(p, QStringLiteral("hourglass"),
                        QRectF(left, m_clockRect.top() + (rowHeight - symbol) / 2, symbol, symbol),
                        V3Palette::purpleLight());
    p.setFont(caption);
    p.setPen(V3Palette::inkSoft());
    p.drawText(QRectF(left + symbol + 8, m_clockRect.top(), textWidth + 2, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               sentence);

    const QFont clock = clockFont();
    const QRectF clockBox(m_clockRect.left(), m_clockRect.top() + rowHeight - 10, m_clockRect.width(),
                          QFontMetricsF(clock).height());
    drawGlowText(p, clockBox, m_clockText, clock, V3Palette::purpleLight(),
                 V3Palette::withOpacity(V3Palette::purple(), 0.6), 6);
}

void SanCardView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    const qreal dpr = devicePixelRatioF();
    const SanCardModel::Headline line = SanCardModel::headline(m_san);
    const QString widthKey = QString::number(width());
    const QPixmap& headline =
        m_headlineLayer.layer(size(), dpr, widthKey + line.zh, [this](QPainter& lp) { paintHeadline(lp); });
    p.drawPixmap(0, 0, headline);
    if (event->region().intersects(m_clockRect.toAlignedRect().adjusted(-20, -20, 20, 20))) {
        const QPixmap& clock =
            m_clockLayer.layer(size(), dpr, widthKey + m_clockText, [this](QPainter& lp) { paintClock(lp); });
        p.drawPixmap(0, 0, clock);
    }
}

} // namespace velmora
