#include "shell/detail/RoundedWindowShape.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::detail {

namespace {

// The first pixel whose centre lies at or after `edge`.
int firstPixelFrom(double edge)
{
    return int(std::ceil(edge - 0.5));
}

} // namespace

RoundedWindowShape::RoundedWindowShape(QWidget& window, const QRectF& rect, double radius)
    : QObject(&window)
    , m_window(window)
    , m_rect(rect)
    , m_radius(radius)
{
    window.installEventFilter(this);
}

QRegion RoundedWindowShape::pixelsInside(const QRectF& rect, double radius)
{
    if (!rect.isValid() || !std::isfinite(rect.left()) || !std::isfinite(rect.top())
        || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return {};
    const double r = std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2) : 0.0;
    // One span per row; rows with the same span become one rectangle, so the straight sides
    // cost one rectangle and only the corners' rows one each.
    std::vector<QRect> spans;
    const int endRow = firstPixelFrom(rect.bottom());
    for (int y = firstPixelFrom(rect.top()); y < endRow; ++y) {
        const double centre = y + 0.5;
        const double intoCorner = std::max({rect.top() + r - centre, centre - (rect.bottom() - r), 0.0});
        const double inset = intoCorner > 0 ? r - std::sqrt(std::max(0.0, r * r - intoCorner * intoCorner)) : 0.0;
        const int left = firstPixelFrom(rect.left() + inset);
        const int end = firstPixelFrom(rect.right() - inset);
        if (end <= left)
            continue;
        if (!spans.empty() && spans.back().left() == left && spans.back().right() == end - 1
            && spans.back().bottom() == y - 1)
            spans.back().setBottom(y);
        else
            spans.emplace_back(left, y, end - left, 1);
    }
    QRegion region;
    region.setRects(spans.data(), int(spans.size()));
    return region;
}

QRegion RoundedWindowShape::pixels() const
{
    const QWindow* window = m_window.windowHandle();
    const double ratio = window ? QHighDpiScaling::factor(window) : m_window.devicePixelRatioF();
    return pixelsInside(QRectF(m_rect.topLeft() * ratio, m_rect.size() * ratio), m_radius * ratio);
}

void RoundedWindowShape::apply()
{
    QWindow* window = m_window.windowHandle();
    // Straight to the platform window: it takes the region in its own pixels.
    if (QPlatformWindow* platform = window ? window->handle() : nullptr)
        platform->setMask(pixels());
}

bool RoundedWindowShape::eventFilter(QObject* watched, QEvent* event)
{
    // A widget is sent its show event after its window exists and before it is mapped.
    if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal))
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace velmora::detail
