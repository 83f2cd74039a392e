#include "settings/detail/AppPickerCell.h"

#include "settings/detail/SheetWindow.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace velmora {

namespace {

constexpr double kIconSize = 56;
constexpr double kBadge = 18;
constexpr double kSpacing = 6;
constexpr double kNameHeight = 28;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

AppPickerCell::AppPickerCell(const DesktopApp& app, std::optional<QIcon> icon, bool alreadyIn, QWidget* parent)
    : QAbstractButton(parent)
    , m_app(app)
    , m_icon(std::move(icon))
    , m_alreadyIn(alreadyIn)
{
    setText(app.name);
    setAccessibleName(app.name);
    setEnabled(!alreadyIn);
    setFixedSize(kWidth, kHeight);
    setCursor(alreadyIn ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(helpText());
}

void AppPickerCell::setPickedHere(bool picked)
{
    if (m_pickedHere == picked)
        return;
    m_pickedHere = picked;
    setToolTip(helpText());
    update();
}

QString AppPickerCell::helpText() const
{
    if (m_alreadyIn)
        return QStringLiteral("已在监控列表");
    if (m_pickedHere)
        return QStringLiteral("已选中，再次点击取消");
    return m_app.id;
}

void AppPickerCell::setHovering(bool hovering)
{
    if (m_alreadyIn || m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void AppPickerCell::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void AppPickerCell::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void AppPickerCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0.5, 4.5, kWidth - 1, kHeight - 9);
    QPainterPath shape;
    shape.addRoundedRect(frame, 10, 10);
    const QColor accent = SanPalette::stable();
    if (!m_alreadyIn && (m_pickedHere || m_hovering)) {
        painter.fillPath(shape, withAlpha(accent, m_pickedHere ? 0.18 : 0.1));
        painter.strokePath(shape, QPen(withAlpha(accent, m_pickedHere ? 0.6 : 0.4), m_pickedHere ? 1.5 : 1));
    }

    const double contentHeight = kIconSize + kSpacing + kNameHeight;
    const double top = frame.top() + (frame.height() - contentHeight) / 2;
    const QRectF iconBox((kWidth - kIconSize) / 2, top, kIconSize, kIconSize);
    painter.save();
    painter.setOpacity(m_alreadyIn ? 0.45 : 1.0);
    if (m_icon && !m_icon->isNull())
        m_icon->paint(&painter, iconBox.toAlignedRect());
    else
        SystemSymbol::paint(painter, QStringLiteral("app.dashed"), iconBox.adjusted(8, 8, -8, -8), secondaryColor(this));
    painter.restore();

    if (m_alreadyIn || m_pickedHere) {
        const QRectF badge(iconBox.right() - kBadge / 2 - 2, iconBox.top() - 2, kBadge, kBadge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawEllipse(badge);
        SystemSymbol::paint(painter, QStringLiteral("checkmark.circle.fill"), badge.adjusted(1, 1, -1, -1),
                            m_alreadyIn ? SanPalette::positive() : accent);
    }

    painter.setPen(m_alreadyIn ? secondaryColor(this) : SanPalette::textPrimary().resolve(this));
    painter.setFont(SanType::systemFont(11, QFont::Medium));
    const QRectF nameBox(4, iconBox.bottom() + kSpacing, kWidth - 8, kNameHeight);
    const QString name = painter.fontMetrics().elidedText(m_app.name, Qt::ElideRight, int(nameBox.width() * 2 - 8));
    painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, name);
}

} // namespace velmora
