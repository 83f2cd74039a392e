#include "dashboard/SanCardView.h"

#include "dashboard/CenterEyeView.h"
#include "dashboard/SanCardModel.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/detail/FramePresenter.h"
#include "dashboard/detail/OnScreenTimer.h"
#include "dashboard/detail/PaintLayer.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/TextInk.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora {

namespace {

constexpr double kStackSpacing = 12;
constexpr double kHeadlineLift = 10;
constexpr double kClockDrop = 10;
constexpr double kClockBottomPadding = -6;
constexpr double kClockSpacing = -10;
// The least room between the caption's ink and the clock's digits.
constexpr double kInkGap = 2;
constexpr double kSymbolSize = 11;
constexpr double kSymbolSpacing = 8;
// Room kept around a glowing text's measured ink for its antialiased edge.
constexpr double kGlowInkMargin = 2;

const QString kCaption = QStringLiteral("你已被屏幕凝视");
// Stands for every reading of the clock: its digits share one height.
const QString kClockSample = QStringLiteral("00:00:00");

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
    return std::max(QFontMetricsF(captionFont()).height(), kSymbolSize);
}

// Where the clock's line starts below the caption row's top: the stack's spacing of -10, or
// lower when the faces at hand would put the digits' ink into the caption's.
double clockOffset()
{
    const double rowHeight = captionHeight();
    const double captionInkBottom =
        TextInk::inRect(captionFont(), QRectF(0, 0, 1000, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, kCaption).bottom();
    const QRectF clockLine(0, 0, 1000, QFontMetricsF(clockFont()).height());
    const double clockInkTop = TextInk::inRect(clockFont(), clockLine, Qt::AlignCenter, kClockSample).top();
    return std::max(rowHeight + kClockSpacing, captionInkBottom + kInkGap - clockInkTop);
}

double clockBlockHeight()
{
    return clockOffset() + QFontMetricsF(clockFont()).height();
}

// A run drawn with a glow behind it.
void drawGlowText(QPainter& p, const TextRun& run, const QColor& color, const QColor& glow, double radius)
{
    auto draw = [&](QPainter& tp) {
        tp.setFont(run.font);
        tp.setPen(color);
        tp.drawText(run.box, run.flags, run.text);
    };
    // The glow is blurred over the text's ink and its reach, not the whole width of the line
    // (the card's); the area moves by whole points so its pixels meet the same grid.
    const double reach = 3 * radius;
    QRectF area = run.box.adjusted(-reach, -reach, reach, reach);
    const QRectF ink = TextInk::box(run).ink;
    if (!ink.isEmpty()) {
        area.setLeft(area.left() + std::max(0.0, std::floor(ink.left() - kGlowInkMargin - reach - area.left())));
        area.setRight(area.right() - std::max(0.0, std::floor(area.right() - (ink.right() + kGlowInkMargin + reach))));
    }
    Shadow::paintWithShadow(p, area, radius, glow, QPointF(0, 0), draw);
}

} // namespace

SanCardView::SanCardView(CenterEyeView::Services eye, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stateLabel = plainLabel(SanCardModel::stateLabel(m_state), QFont(), V3Palette::inkMuted(), nullptr);
    m_head = new V3CardHead(nullptr, QStringLiteral("Sanity"), QStringLiteral("当 前 SAN 值"), m_stateLabel, this);
    m_eye = new CenterEyeView(std::move(eye), this);
    m_eye->setViewSize(2 * m_orbSize);
    m_orb = new V3SanOrbView(this);
    m_textLayer = new PaintLayer([this](QPainter& p, const QRegion& exposed) { paintText(p, exposed); }, this);
    m_clockText = SanCardModel::immersionClock(0);
    m_clockTimer = new OnScreenTimer(this, kClockIntervalMs, [this] { refreshClock(); });
    m_presenter = new FramePresenter(
        this, m_eye, [this] { return animatedArea(); }, [this] { return m_orb->isTicking() || m_eye->isAnimating(); });
    m_eye->setFrameSink([this](const QRegion& changed) { return m_presenter->show(m_eye, changed); });
    m_orb->setFrameSink([this](const QRegion& changed) { return m_presenter->show(m_orb, changed); });
    relayout();
}

void SanCardView::setSurfaceFactory(ChildSurfaceFactory factory)
{
    m_presenter->setSurfaceFactory(std::move(factory));
}

QRect SanCardView::animatedArea() const
{
    return m_eye->isAnimating() ? m_eye->geometry() : m_orb->geometry();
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
        m_textLayer->update(m_headlineRect.toAlignedRect().adjusted(-20, -20, 20, 20));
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
    m_presenter->sync();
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
    m_textLayer->update(clockLayerRect());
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
    // The orb takes what the header, the headline and the lowered clock leave of the card's
    // height, up to the size the page asks for.
    const double clockHeight = clockBlockHeight();
    const double room = height() - y - kStackSpacing - kClockDrop - clockHeight;
    const double orb = std::clamp(std::min(m_orbSize, room), 0.0, std::max(m_orbSize, 0.0));
    m_orbSquare = QRectF((w - orb) / 2, y, orb, orb);
    y += orb + kStackSpacing;
    m_clockRect = QRectF(0, y + kClockDrop, w, clockHeight);

    // The orb widget is wider than its square so that the ring and its glow are not cut; it is
    // centred on the square and takes no input.
    m_orb->setOrbSize(orb);
    const double view = V3SanOrbView::viewSizeFor(orb);
    const QPointF c = m_orbSquare.center();
    m_orb->setGeometry(QRectF(c.x() - view / 2, c.y() - view / 2, view, view).toAlignedRect());
    // The eye behind the orb reaches half an orb past each side of the orb's square.
    const double eye = 2 * orb;
    m_eye->setViewSize(eye);
    const QRect eyeRect = QRectF(c.x() - eye / 2, c.y() - eye / 2, eye, eye).toAlignedRect();
    m_eye->setGeometry(eyeRect);
    // Its tentacles stay between the headline and the caption, which they would otherwise
    // reach into at low SAN.
    m_eye->setBand(m_headlineRect.bottom() - eyeRect.top(), m_clockRect.top() - eyeRect.top());
    // Back to front: the eye, the orb, the header, the headline and the clock.
    m_orb->lower();
    m_eye->lower();
    m_textLayer->setGeometry(rect());
    m_textLayer->raise();
    m_textLayer->update();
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

std::array<TextRun, 2> SanCardView::headlineRuns() const
{
    const SanCardModel::Headline line = SanCardModel::headline(m_san);
    const QFont zh = headlineZhFont();
    const QFont en = headlineEnFont();
    const QRectF zhBox(m_headlineRect.left(), m_headlineRect.top(), m_headlineRect.width(), QFontMetricsF(zh).height());
    const QRectF enBox(m_headlineRect.left(), zhBox.bottom() + 2, m_headlineRect.width(), QFontMetricsF(en).height());
    return {TextRun{line.zh, zh, zhBox, Qt::AlignCenter}, TextRun{line.en, en, enBox, Qt::AlignCenter}};
}

std::array<TextRun, 2> SanCardView::clockRuns() const
{
    // Caption row: the hourglass and the sentence, centred together, 8 points apart; the clock's
    // line below it.
    const QFont caption = captionFont();
    const double textWidth = QFontMetricsF(caption).horizontalAdvance(kCaption);
    const double rowWidth = kSymbolSize + kSymbolSpacing + textWidth;
    const double left = m_clockRect.center().x() - rowWidth / 2;
    const QRectF captionBox(left + kSymbolSize + kSymbolSpacing, m_clockRect.top(), textWidth + 2, captionHeight());
    const QFont clock = clockFont();
    const QRectF clockBox(m_clockRect.left(), m_clockRect.top() + clockOffset(), m_clockRect.width(),
                          QFontMetricsF(clock).height());
    return {TextRun{kCaption, caption, captionBox, Qt::AlignLeft | Qt::AlignVCenter},
            TextRun{m_clockText, clock, clockBox, Qt::AlignCenter}};
}

QList<TextBox> SanCardView::textBoxes() const
{
    QList<TextBox> boxes;
    for (const TextRun& run : headlineRuns())
        boxes << TextInk::box(run);
    for (const TextRun& run : clockRuns())
        boxes << TextInk::box(run);
    return boxes;
}

QRectF SanCardView::captionInk() const
{
    return TextInk::box(clockRuns()[0]).ink;
}

QRectF SanCardView::clockInk() const
{
    return TextInk::box(clockRuns()[1]).ink;
}

void SanCardView::paintHeadline(QPainter& p) const
{
    const std::array<TextRun, 2> runs = headlineRuns();
    drawGlowText(p, runs[0], V3Palette::purpleLight(), V3Palette::withOpacity(V3Palette::purple(), 0.6), 5);
    p.setFont(runs[1].font);
    p.setPen(V3Palette::inkSoft());
    p.drawText(runs[1].box, runs[1].flags, runs[1].text);
}

void SanCardView::paintClock(QPainter& p) const
{
    const std::array<TextRun, 2> runs = clockRuns();
    const QRectF& caption = runs[0].box;
    SystemSymbol::paint(p, QStringLiteral("hourglass"),
                        QRectF(caption.left() - kSymbolSpacing - kSymbolSize,
                               caption.top() + (caption.height() - kSymbolSize) / 2, kSymbolSize, kSymbolSize),
                        V3Palette::purpleLight());
    p.setFont(runs[0].font);
    p.setPen(V3Palette::inkSoft());
    p.drawText(caption, runs[0].flags, runs[0].text);
    drawGlowText(p, runs[1], V3Palette::purpleLight(), V3Palette::withOpacity(V3Palette::purple(), 0.6), 6);
}

QRect SanCardView::clockLayerRect() const
{
    // The clock's line with room for its glow, within the card.
    return m_clockRect.toAlignedRect().adjusted(-20, -20, 20, 20).intersected(rect());
}

void SanCardView::paintText(QPainter& p, const QRegion& exposed)
{
    const qreal dpr = devicePixelRatioF();
    const SanCardModel::Headline line = SanCardModel::headline(m_san);
    const QString widthKey = QString::number(width());
    const QPixmap& headline =
        m_headlineLayer.layer(size(), dpr, widthKey + line.zh, [this](QPainter& lp) { paintHeadline(lp); });
    // The layer is the card's size; only where its text lies has it anything to copy.
    paintByRects(p, exposed & m_headlineLayer.ink(), [&] { p.drawPixmap(0, 0, headline); });
    const QRect clockArea = clockLayerRect();
    if (exposed.intersects(clockArea)) {
        const QString key = QString::number(clockArea.width()) + u'|' + QString::number(m_clockRect.top() - clockArea.top(), 'f', 2) +
                            u'|' + m_clockText;
        const QPixmap& clock = m_clockLayer.layer(clockArea.size(), dpr, key, [&](QPainter& lp) {
            lp.translate(-clockArea.topLeft());
            paintClock(lp);
        });
        paintByRects(p, exposed & m_clockLayer.ink().translated(clockArea.topLeft()),
                     [&] { p.drawPixmap(clockArea.topLeft(), clock); });
    }
}

} // namespace velmora
