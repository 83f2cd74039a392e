#include "ui_kit/SanCard.h"

#include "ui_kit/DesktopColorScheme.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

SanCard::SanCard(const QString& title, double decay, QWidget* parent)
    : QWidget(parent), m_title(title), m_decay(DecayBorderOverlay::clampedLevel(decay))
{
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    stack->setContentsMargins(int(kPadding), int(kPadding), int(kPadding), int(kPadding));
    stack->setAlignment(Qt::AlignTop);
    if (!title.isEmpty()) {
        m_titleLabel = new QLabel(this);
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setText(title);
        m_titleLabel->setFont(SanType::headline());
        stack->addWidget(m_titleLabel);
    }
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    m_content->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_content);
    refreshColors();
    connect(&DesktopColorScheme::shared(), &DesktopColorScheme::colorSchemeChanged, this, [this] {
        refreshColors();
        update();
    });
}

void SanCard::setDecay(double decay)
{
    decay = DecayBorderOverlay::clampedLevel(decay);
    if (decay == m_decay)
        return;
    m_decay = decay;
    update();
}

void SanCard::addContent(QWidget* widget)
{
    m_content->addWidget(widget);
}

void SanCard::refreshColors()
{
    if (!m_titleLabel)
        return;
    setTextColor(m_titleLabel, SanPalette::textPrimary().resolve(this));
}

void SanCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        refreshColors();
        update();
    }
    QWidget::changeEvent(event);
}

void SanCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, kCornerRadius, kCornerRadius);
    p.fillPath(shape, SanPalette::surface().resolve(this));
    // A widget cannot draw past its edge, so the 1-point outline lies just inside it.
    QPainterPath outline;
    outline.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    p.strokePath(outline, QPen(SanPalette::border().resolve(this), 1));
    if (m_decay > 0) {
        p.setClipPath(shape);
        m_overlay.paint(p, r.size(), m_decay);
    }
}

} // namespace velmora
