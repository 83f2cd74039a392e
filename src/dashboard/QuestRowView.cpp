#include "dashboard/QuestRowView.h"

#include "dashboard/QuestPill.h"
#include "dashboard/RitualQuest.h"
#include "dashboard/detail/QuestRowParts.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/TextInk.h"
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

QuestRowView::QuestRowView(RitualQuest quest, Actions actions, QWidget* parent)
    : QWidget(parent), m_quest(quest), m_actions(std::move(actions))
{
    QHBoxLayout* layout = rowLayout(this);
    m_icon = iconColumn(this);
    layout->addWidget(m_icon);
    layout->addWidget(textColumn(RitualQuests::title(quest), RitualQuests::subtitle(quest), this), 1);
    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    m_status = plainLabel(QStringLiteral(" "), figureFont(), V3Palette::teal(), right);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_buttons = new QWidget(right);
    m_buttons->installEventFilter(this);
    auto* bl = new QHBoxLayout(m_buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(4);
    rl->addWidget(m_status, 0, Qt::AlignRight);
    rl->addWidget(m_buttons, 0, Qt::AlignRight);
    layout->addWidget(right);
}

QRectF QuestRowView::iconRect() const
{
    return QRectF(m_icon->geometry());
}

TextRun QuestRowView::clockRun() const
{
    const QPointF c = iconRect().center();
    return {m_state.clockText, monoFont(8, QFont::DemiBold), QRectF(c.x() - kRing / 2, c.y() - kRing / 2, kRing, kRing),
            Qt::AlignCenter};
}

QList<TextBox> QuestRowView::textBoxes() const
{
    if (!m_state.running)
        return {};
    return {TextInk::box(clockRun())};
}

void QuestRowView::setState(const QuestRowState& state)
{
    const bool lookChanged = m_first || state.running != m_state.running || state.progress != m_state.progress ||
                             state.clockText != m_state.clockText;
    const bool pillsChanged = m_first || state.pills != m_state.pills;
    const bool statusChanged = m_first || state.status != m_state.status || state.statusKind != m_state.statusKind;
    m_state = state;
    m_first = false;
    if (statusChanged) {
        m_status->setText(state.status);
        if (state.statusKind == StatusKind::potionCount) {
            m_status->setFont(monoFont(10, QFont::Normal));
            setTextColor(m_status, V3Palette::inkSoft());
        } else {
            m_status->setFont(figureFont());
            setTextColor(m_status, V3Palette::teal());
        }
    }
    if (pillsChanged)
        rebuildPills();
    if (lookChanged)
        update();
}

void QuestRowView::rebuildPills()
{
    // A pill may be replaced from its own click: it goes once the click is done.
    for (QuestPill* old : std::as_const(m_pills)) {
        m_buttons->layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_pills.clear();
    for (const Pill& pill : m_state.pills) {
        auto* button = new QuestPill(pill, m_buttons);
        const PillKind kind = pill.kind;
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            if (m_actions.pressed)
                m_actions.pressed(kind);
        });
        button->setHighlighted(m_highlighted);
        m_buttons->layout()->addWidget(button);
        m_pills.append(button);
        button->show();
    }
}

void QuestRowView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    for (QuestPill* pill : pills())
        pill->setHighlighted(highlighted);
}

bool QuestRowView::eventFilter(QObject* watched, QEvent* event)
{
    // The hover region is the buttons, not the whole row.
    if (watched == m_buttons) {
        if (event->type() == QEvent::Enter && m_actions.hoverEntered)
            m_actions.hoverEntered();
        else if (event->type() == QEvent::Leave && m_actions.hoverLeft)
            m_actions.hoverLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void QuestRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RowLook look = questRowLook(m_state.running);
    paintRowShape(p, QRectF(rect()), look.fill, look.border);

    const QPointF c = iconRect().center();
    p.setPen(QPen(look.ring, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(c.x() - kRing / 2, c.y() - kRing / 2, kRing, kRing).adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_state.running) {
        // The arc grows clockwise from the top.
        if (m_state.progress > 0) {
            QPen pen(V3Palette::purpleLight(), 2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            const int span = static_cast<int>(std::lround(-std::min(m_state.progress, 1.0) * 360 * 16));
            p.drawArc(QRectF(c.x() - kArc / 2, c.y() - kArc / 2, kArc, kArc), 90 * 16, span);
        }
        const TextRun clock = clockRun();
        p.setFont(clock.font);
        p.setPen(V3Palette::purpleLight());
        p.drawText(clock.box, clock.flags, clock.text);
    } else {
        SystemSymbol::paint(p, RitualQuests::icon(m_quest), QRectF(c - QPointF(6.5, 6.5), QSizeF(13, 13)),
                            V3Palette::purpleLight());
    }
}

} // namespace velmora
