#include "ui_kit/SanMetric.h"

#include "core/NumberText.h"

#include "ui_kit/DesktopColorScheme.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

QLabel* plain(const QString& text, const QFont& font, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    return l;
}

} // namespace

std::optional<QString> SanMetric::deltaText(double delta)
{
    // A NaN or infinite change has no meaningful text; it is left out like an absent one.
    if (!std::isfinite(delta))
        return std::nullopt;
    return (delta >= 0 ? QStringLiteral("+") : QString()) + NumberText::fixed(delta, 1) + u'%';
}

SanMetric::SanMetric(const QString& label, const QString& value, std::optional<double> delta, bool mono,
                     QWidget* parent)
    : QWidget(parent), m_deltaValue(delta)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_label = plain(label, SanType::caption(), this);
    column->addWidget(m_label);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QFont valueFont = mono ? SanType::mono() : SanType::title();
    if (mono)
        valueFont.setWeight(QFont::Bold);
    m_value = plain(value, valueFont, this);
    row->addWidget(m_value, 0, Qt::AlignBaseline);
    if (delta) {
        if (const auto text = deltaText(*delta)) {
            QFont deltaFont = SanType::caption();
            deltaFont.setWeight(QFont::Bold);
            m_delta = plain(*text, deltaFont, this);
            row->addWidget(m_delta, 0, Qt::AlignBaseline);
        }
    }
    row->addStretch(1);
    column->addLayout(row);
    refreshColors();
    connect(&DesktopColorScheme::shared(), &DesktopColorScheme::colorSchemeChanged, this, [this] { refreshColors(); });
}

void SanMetric::refreshColors()
{
    setTextColor(m_label, SanPalette::textSecondary().resolve(this));
    setTextColor(m_value, SanPalette::textPrimary().resolve(this));
    if (m_delta)
        setTextColor(m_delta, *m_deltaValue >= 0 ? SanPalette::low() : SanPalette::positive());
}

void SanMetric::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        refreshColors();
    QWidget::changeEvent(event);
}

} // namespace velmora
