#include "settings/detail/ThemeCard.h"

#include "settings/ThemePreviewMini.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {
constexpr double kRadius = 10;
constexpr int kPadding = 10;
} // namespace

ThemeCard::ThemeCard(SanSettings::ThemeKind theme, const PreviewRandom& random, QWidget* parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_preview(new ThemePreviewMini(theme, random, this))
    , m_name(plainLabel(displayName(theme), SanType::subheadline(), QColor(), this))
    , m_check(new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(displayName(theme));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    column->addWidget(m_preview);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_name);
    row->addStretch(1);
    row->addWidget(m_check);
    column->addLayout(row);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_check->setVisible(false);
    applyColors();
}

void ThemeCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_check->setVisible(selected);
    update();
}

QSize ThemeCard::sizeHint() const
{
    return {160, 2 * kPadding + ThemePreviewMini::kHeight + 8 + std::max(m_name->sizeHint().height(), 16)};
}

void ThemeCard::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColors();
}

void ThemeCard::applyColors()
{
    setTextColor(m_name, SanPalette::textPrimary().resolve(this));
    setTextColor(m_check, SanPalette::stable());
}

void ThemeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = m_selected ? 2.0 : 1.0;
    const QRectF area = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath shape;
    shape.addRoundedRect(area, kRadius, kRadius);
    painter.fillPath(shape, SanPalette::surface().resolve(this));
    painter.strokePath(shape, QPen(m_selected ? SanPalette::stable() : SanPalette::border().resolve(this), stroke));
}

} // namespace velmora
