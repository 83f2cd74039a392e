#include "dashboard/DailyQuestsCard.h"

#include "dashboard/QuestPill.h"
#include "dashboard/detail/OnScreenTimer.h"
#include "platform/Clock.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

using namespace QuestCardModel;

namespace {

constexpr double kRowRadius = 10;
constexpr int kIconColumn = 40;
constexpr double kRing = 36;
constexpr double kArc = 32;

QFont monoFont(double size, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(size);
    f.setWeight(weight);
    return f;
}

QFont figureFont()
{
    QFont f = V3Font::tracked(V3Font::display(false, 11), 0.4);
    f.setWeight(QFont::DemiBold);
    return f;
}

// The title over the subtitle (at most two lines), taking the width left over.
QWidget* textColumn(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel* t = plainLabel(title, V3Font::cjk(12, QFont::DemiBold), V3Palette::ink(), column);
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel* s = plainLabel(subtitle, V3Font::tracked(V3Font::cjk(10), 0.4), V3Palette::inkSoft(), column);
    s->setWordWrap(true);
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    s->setMaximumHeight(static_cast<int>(std::ceil(2 * QFontMetricsF(s->font()).lineSpacing())));
    layout->addWidget(t);
    layout->addWidget(s);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return column;
}

QWidget* iconColumn(QWidget* parent)
{
    auto* icon = new QWidget(parent);
    icon->setFixedSize(kIconColumn, static_cast<int>(kRing));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

void paintRowShape(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, kRowRadius, kRowRadius);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRowRadius - 0.5, kRowRadius - 0.5);
}

QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    return layout;
}

} // namespace

// --- the card ---------------------------------------------------------------------------------

DailyQuestsCard::DailyQuestsCard(RitualBook& book, const Clock& clock, Sources sources, QWidget* parent)
    : QWidget(parent), m_book(book), m_clock(clock), m_sources(std::move(sources))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_head = new V3CardHead(nullptr, QStringLiteral("Daily Quests"), QStringLiteral("今 日 仪 式"), nullptr, this);

    auto* list = new QWidget;
    list->setAttribute(Qt::WA_NoSystemBackground);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 4);
    listLayout->setSpacing(10);
    m_reality = new RealityRowView(list);
    listLayout->addWidget(m_reality);
    std::size_t i = 0;
    for (RitualQuest quest : RitualQuests::allCases()) {
        QuestRowView::Actions actions;
        actions.pressed = [this, quest](PillKind kind) {
            switch (kind) {
            case PillKind::start:
                m_book.startRitualAction(quest);
                break;
            case PillKind::finish:
            case PillKind::finishTooEarly:
                m_book.finishRitual(quest);
                break;
            case PillKind::cancel:
                m_book.cancelRitualAction(quest);
                break;
            case PillKind::use:
            case PillKind::usedUp:
                m_book.usePotionAction();
                break;
            }
            refresh();
        };
        actions.hoverEntered = [this, quest] { hoverEntered(quest); };
        actions.hoverLeft = [this, quest] { hoverLeft(quest); };
        m_rows[i] = new QuestRowView(quest, std::move(actions), list);
        listLayout->addWidget(m_rows[i]);
        ++i;
    }
    listLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_head);
    layout->addWidget(m_scroll, 1);

    m_timer = new OnScreenTimer(this, kRedrawIntervalMs, [this] { refresh(); });
    refresh();
}

bool DailyQuestsCard::isHoveringRealityRow() const
{
    return m_reality->isHovered();
}

bool DailyQuestsCard::isTicking() const
{
    return m_timer->isActive();
}

QuestRowView* DailyQuestsCard::questRow(RitualQuest quest) const
{
    return m_rows[static_cast<std::size_t>(quest)];
}

void DailyQuestsCard::refresh()
{
    const double now = m_clock.now();
    const int potions = m_sources.potionsRemaining ? m_sources.potionsRemaining() : 0;
    const AwayCounters counters = m_sources.awayCounters ? m_sources.awayCounters() : AwayCounters{};
    m_reality->setState(QuestCardModel::realityRow(m_book, counters, now));
    for (QuestRowView* row : m_rows) {
        row->setState(QuestCardModel::questRow(m_book, row->quest(), now, potions));
        row->setHighlighted(m_hover.quest() == row->quest());
    }
}

void DailyQuestsCard::hoverEntered(RitualQuest quest)
{
    m_hover.enter(quest);
    for (QuestRowView* row : m_rows)
        row->setHighlighted(m_hover.quest() == row->quest());
}

void DailyQuestsCard::hoverLeft(RitualQuest quest)
{
    m_hover.leave(quest);
    for (QuestRowView* row : m_rows)
        row->setHighlighted(m_hover.quest() == row->quest());
}

// --- the back-to-reality row ------------------------------------------------------------------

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

// --- a quest row ------------------------------------------------------------------------------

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
        p.setFont(monoFont(8, QFont::DemiBold));
        p.setPen(V3Palette::purpleLight());
        p.drawText(QRectF(c.x() - kRing / 2, c.y() - kRing / 2, kRing, kRing), Qt::AlignCenter, m_state.clockText);
    } else {
        SystemSymbol::paint(p, RitualQuests::icon(m_quest), QRectF(c - QPointF(6.5, 6.5), QSizeF(13, 13)),
                            V3Palette::purpleLight());
    }
}

} // namespace velmora
