#include "settings/detail/SeedHostChip.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr double kPadX = 10;
constexpr double kPadY = 6;
constexpr double kSpacing = 6;
constexpr double kSymbolSize = 11;

QFont hostFont()
{
    QFont f = SanType::mono();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

SeedHostChip::SeedHostChip(const QString& host, const QColor& color, bool alreadyIn, QWidget* parent)
    : QAbstractButton(parent)
    , m_host(host)
    , m_color(color)
    , m_alreadyIn(alreadyIn)
{
    setText(host);
    setEnabled(!alreadyIn);
    setCursor(alreadyIn ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SeedHostChip::symbolName() const
{
    return m_alreadyIn ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("globe");
}

QSize SeedHostChip::sizeHint() const
{
    const QFontMetricsF fm(hostFont());
    return QSize(int(std::ceil(2 * kPadX + kSymbolSize + kSpacing + fm.horizontalAdvance(m_host))),
                 int(std::ceil(2 * kPadY + std::max(fm.height(), kSymbolSize))));
}

void SeedHostChip::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SeedHostChip::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool SeedHostChip::hitButton(const QPoint& pos) const
{
    return capsulePath(QRectF(rect())).contains(QPointF(pos));
}

void SeedHostChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor secondary = SanPalette::textSecondary().resolve(this);
    const double wash = m_alreadyIn ? 0.1 : (m_hovering ? 0.2 : 0.1);
    QColor fill = m_alreadyIn ? secondary : m_color;
    fill.setAlphaF(float(wash));
    painter.fillPath(capsulePath(box), fill);
    if (!m_alreadyIn) {
        QColor stroke = m_color;
        stroke.setAlphaF(m_hovering ? 0.6f : 0.3f);
        painter.strokePath(capsulePath(box), QPen(stroke, 1));
    }

    const QColor label = m_alreadyIn ? secondary : m_color;
    const double y = (height() - kSymbolSize) / 2;
    SystemSymbol::paint(painter, symbolName(), QRectF(kPadX, y, kSymbolSize, kSymbolSize), label);
    painter.setFont(hostFont());
    painter.setPen(label);
    const double textX = kPadX + kSymbolSize + kSpacing;
    painter.drawText(QRectF(textX, 0, width() - textX - kPadX, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     m_host);
}

} // namespace velmora
