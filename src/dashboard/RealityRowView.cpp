#include "dashboard/RealityRowView.h"

#include "dashboard/detail/QuestRowParts.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Palette.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

using namespace QuestCardModel;
using namespace QuestRowParts;

RealityRowView::RealityRowView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    QHBoxLayout* layout = rowLayout(this);
    layout->addWidget(iconColumn(this));
    layout->addWidget(textColumn(QStringLiteral("回 到 现 实"),
                                 QStringLiteral("离开屏幕 · 系统自动累计键鼠空闲 / 锁屏 / 显示器休眠"), this),
                      1);
    auto* values = new QWidget(this);
    auto* vl = new QVBoxLayout(values);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(2);
    m_gain = plainLabel(QStringLiteral("+0 SAN"), figureFont(), V3Palette::teal(), values);
    m_duration = plainLabel(QStringLiteral("00:00"), monoFont(10, QFont::Normal), V3Palette::inkSoft(), values);
    m_gain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vl->addWidget(m_gain);
    vl->addWidget(m_duration);
    values->setMinimumWidth(70);
    layout->addWidget(values);
}

void RealityRowView::setState(const RealityRowState& state)
{
    if (m_gain->text() != state.gainText)
        m_gain->setText(state.gainText);
    if (m_duration->text() != state.durationText)
        m_duration->setText(state.durationText);
}

void RealityRowView::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void RealityRowView::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void RealityRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowShape(p, QRectF(rect()), realityRowFill(m_hovered), V3Palette::withOpacity(V3Palette::purple(), 0.18));
    const QRectF icon(10, (height() - kRing) / 2, kIconColumn, kRing);
    const QRectF ring(icon.center().x() - kRing / 2, icon.center().y() - kRing / 2, kRing, kRing);
    p.setPen(QPen(V3Palette::withOpacity(V3Palette::purple(), 0.55), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
    SystemSymbol::paint(p, QStringLiteral("globe.americas.fill"), QRectF(icon.center() - QPointF(7, 7), QSizeF(14, 14)),
                        V3Palette::purpleLight());
}

} // namespace velmora
