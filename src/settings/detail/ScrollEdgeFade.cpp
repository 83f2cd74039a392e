#include "settings/detail/ScrollEdgeFade.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace velmora {

ScrollEdgeFade::ScrollEdgeFade(QAbstractScrollArea* area, ColorFor background)
    : QWidget(area)
    , m_area(area)
    , m_viewport(area->viewport())
    , m_background(std::move(background))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A sibling of the view, above it: the content scrolls underneath without moving the fade.
    m_viewport->installEventFilter(this);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollEdgeFade::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollEdgeFade::follow);
    follow();
}

bool ScrollEdgeFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ScrollEdgeFade::follow()
{
    const QRect view = m_viewport->geometry();
    setGeometry(view.x(), view.y(), view.width(), kHeight);
    const QScrollBar* bar = m_area->verticalScrollBar();
    setVisible(bar->value() > bar->minimum());
    raise();
}

void ScrollEdgeFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor solid = m_background(this);
    QColor clear = solid;
    clear.setAlpha(0);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, solid);
    fade.setColorAt(1, clear);
    painter.fillRect(rect(), fade);
}

} // namespace velmora
