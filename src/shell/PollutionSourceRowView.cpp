#include "shell/PollutionSourceRowView.h"

#include "ui_kit/AppIconView.h"
#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace velmora {

UsageBar::UsageBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setShare(double share, const QColor& color)
{
    const double s = std::clamp(share, 0.0, 1.0);
    if (s == m_share && color == m_color)
        return;
    m_share = s;
    m_color = color;
    update();
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    p.setBrush(V3Palette::withOpacity(CapsuleButtonStyle::secondaryLabel(appearanceOf(this)), 0.25));
    p.drawRoundedRect(track, radius, radius);
    if (m_share > 0.0) {
        QRectF fill = track;
        fill.setWidth(track.width() * m_share);
        p.setBrush(m_color);
        p.drawRoundedRect(fill, std::min(radius, fill.width() / 2), radius);
    }
}

PollutionSourceRowView::PollutionSourceRowView(const PollutionSourceRow& row, QWidget* parent)
    : QWidget(parent)
    , m_row(row)
{
    const QColor secondary = CapsuleButtonStyle::secondaryLabel(appearanceOf(parent));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);

    QLabel* rank = plainLabel(QString::number(row.rank), SanType::systemFont(11, QFont::Bold), secondary, this);
    rank->setFixedWidth(kRankWidth);
    rank->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(rank);

    m_icon = new AppIconView(row.bundleId, row.fallbackEmoji, kIconSize, this);
    layout->addWidget(m_icon);

    const QFont nameFont = SanType::systemFont(12);
    const QString elided = QFontMetrics(nameFont).elidedText(row.name, Qt::ElideRight, kNameWidth);
    m_name = plainLabel(elided, nameFont, CapsuleButtonStyle::primaryLabel(appearanceOf(parent)), this);
    m_name->setFixedWidth(kNameWidth);
    layout->addWidget(m_name);

    m_bar = new UsageBar(this);
    m_bar->setShare(row.share, row.barColor);
    layout->addWidget(m_bar, 1);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    mono.setWeight(QFont::DemiBold);
    QLabel* duration = plainLabel(row.durationText, mono, secondary, this);
    duration->setFixedWidth(kDurationWidth);
    duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(duration);
}

} // namespace velmora
