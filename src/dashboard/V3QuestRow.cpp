#include "dashboard/V3QuestRow.h"

#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

constexpr double kBadge = 32;
constexpr double kRadius = 10;

} // namespace

V3QuestRow::Look V3QuestRow::look(State state)
{
    using V3Palette::withOpacity;
    switch (state) {
    case State::done:
        return {V3Palette::teal(), withOpacity(V3Palette::teal(), 0.06), withOpacity(V3Palette::teal(), 0.3)};
    case State::inProgress:
        return {V3Palette::purpleLight(), withOpacity(V3Palette::purple(), 0.1), withOpacity(V3Palette::purple(), 0.3)};
    case State::pending:
        break;
    }
    return {V3Palette::inkSoft(), QColor(28, 18, 55, 89), withOpacity(V3Palette::purple(), 0.12)};
}

V3QuestRow::V3QuestRow(Quest quest, QWidget* parent) : QWidget(parent), m_quest(std::move(quest))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    auto* badge = new QWidget(this);
    badge->setFixedSize(static_cast<int>(kBadge), static_cast<int>(kBadge));
    badge->setObjectName(QStringLiteral("badge"));
    layout->addWidget(badge);

    auto* texts = new QWidget(this);
    auto* tl = new QVBoxLayout(texts);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(2);
    QLabel* title = plainLabel(m_quest.title, V3Font::cjk(12, QFont::DemiBold), V3Palette::ink(), texts);
    title->setWordWrap(true);
    // At most two lines of description, cut with "…".
    auto* desc = new ParagraphLabel(m_quest.desc, V3Font::tracked(V3Font::cjk(10), 0.4), V3Palette::inkSoft(), 0, texts);
    desc->setMaximumLines(2);
    desc->setObjectName(QStringLiteral("desc"));
    tl->addWidget(title);
    tl->addWidget(desc);
    texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(texts, 1);

    QFont rewardFont = V3Font::tracked(V3Font::display(false, 11), 0.4);
    rewardFont.setWeight(QFont::DemiBold);
    layout->addWidget(plainLabel(m_quest.reward, rewardFont,
                                 m_quest.state == State::done ? V3Palette::teal() : V3Palette::purpleLight(), this));
}

void V3QuestRow::paintEvent(QPaintEvent*)
{
    const Look l = look(m_quest.state);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(l.fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setPen(QPen(l.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);

    const QWidget* badge = findChild<QWidget*>(QStringLiteral("badge"));
    const QPointF c = QRectF(badge->geometry()).center();
    p.setPen(QPen(V3Palette::withOpacity(l.accent, 0.6), 1));
    p.drawEllipse(QRectF(c.x() - kBadge / 2, c.y() - kBadge / 2, kBadge, kBadge).adjusted(0.5, 0.5, -0.5, -0.5));
    switch (m_quest.state) {
    case State::done:
        SystemSymbol::paint(p, QStringLiteral("checkmark"), QRectF(c - QPointF(6, 6), QSizeF(12, 12)), l.accent);
        break;
    case State::inProgress: {
        QPen pen(V3Palette::purpleLight(), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 90 * 16, -static_cast<int>(0.6 * 360 * 16));
        break;
    }
    case State::pending:
        SystemSymbol::paint(p, QStringLiteral("circle.dotted"), QRectF(c - QPointF(6.5, 6.5), QSizeF(13, 13)), l.accent);
        break;
    }
}

} // namespace velmora
