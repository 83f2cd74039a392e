#include "platform/linux/MutterIdleDetector.h"

#include "platform/linux/BootClock.h"
#include "platform/linux/DBusAsyncCall.h"
#include "platform/linux/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingReply>

#include <algorithm>

namespace velmora {

namespace {
constexpr double kRefreshSeconds = 1.0;
} // namespace

MutterIdleDetector::MutterIdleDetector(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus))
{
    refresh();
}

double MutterIdleDetector::secondsSinceLastInput() const
{
    const double now = bootClockSeconds();
    // The cache is not observable state: refreshing it from a const reader is fine.
    if (!m_pending && (m_askedAt < 0 || now - m_askedAt >= kRefreshSeconds))
        const_cast<MutterIdleDetector*>(this)->refresh();
    if (!m_idleSeconds)
        return 0.0;
    return std::max(0.0, *m_idleSeconds + (now - m_answeredAt));
}

void MutterIdleDetector::refresh()
{
    m_pending = true;
    m_askedAt = bootClockSeconds();
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    callAsync(m_bus, call, this, [this](const QDBusMessage& message) {
        m_pending = false;
        const QDBusPendingReply<quint64> reply = message;
        if (reply.isError()) {
            // With no answer nothing is known of the user's input: count as present, as with no
            // monitor at all, rather than letting an old answer grow into time away.
            m_idleSeconds.reset();
            if (!m_reportedFailure) {
                m_reportedFailure = true;
                qCInfo(lcPlatform) << "Mutter idle monitor unavailable:" << reply.error().message();
            }
        } else {
            m_idleSeconds = double(reply.value()) / 1000.0;
            m_answeredAt = bootClockSeconds();
        }
        Q_EMIT refreshed();
    });
}

} // namespace velmora
