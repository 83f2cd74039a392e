#include "effects/FrameTicker.h"

#include <QHash>

#include <algorithm>

namespace velmora {

FrameTicker& FrameTicker::forInterval(int intervalMs)
{
    // Tickers live for the process; there are as many as there are frame rates (three).
    static QHash<int, FrameTicker*> tickers;
    const int interval = std::max(intervalMs, 1);
    FrameTicker*& ticker = tickers[interval];
    if (!ticker)
        ticker = new FrameTicker(interval);
    return *ticker;
}

FrameTicker::FrameTicker(int intervalMs)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::frame);
}

void FrameTicker::join()
{
    if (m_joined++ == 0)
        m_timer.start();
}

void FrameTicker::leave()
{
    if (m_joined == 0)
        return;
    if (--m_joined == 0)
        m_timer.stop();
}

void FrameTickerMembership::start(int intervalMs, QObject* context, std::function<void()> step)
{
    stop();
    m_ticker = &FrameTicker::forInterval(intervalMs);
    m_connection = QObject::connect(m_ticker, &FrameTicker::frame, context, std::move(step));
    m_ticker->join();
}

void FrameTickerMembership::stop()
{
    if (!m_ticker)
        return;
    QObject::disconnect(m_connection);
    m_ticker->leave();
    m_ticker = nullptr;
}

} // namespace velmora
