#include "settings/ThemePreviewMini.h"

#include "ui_kit/SanPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

ThemePreviewMini::ThemePreviewMini(SanSettings::ThemeKind theme, PreviewRandom random, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_random(std::move(random))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a press belongs to the card around it
}

void ThemePreviewMini::rebuild()
{
    m_shapes = ThemePreviewModel::build(m_theme, QSizeF(size()), m_random);
    update();
}

void ThemePreviewMini::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void ThemePreviewMini::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuild();
}

void ThemePreviewMini::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), SanPalette::background().resolve(this));
    ThemePreviewModel::paint(painter, m_shapes);
}

} // namespace velmora
