#include "BusStall.h"

#include <chrono>

#include <csignal>

namespace velmora::test {

BusStall::BusStall(const DbusFixture& dbus, DbusFixture::Bus bus)
{
    // The daemon answers for its own name with its own process id.
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    const QDBusMessage reply = dbus.call(bus, daemon, QStringLiteral("/org/freedesktop/DBus"), daemon,
                                         QStringLiteral("GetConnectionUnixProcessID"), {daemon});
    const uint pid = reply.arguments().value(0).toUInt();
    if (reply.type() != QDBusMessage::ReplyMessage || pid == 0 || kill(pid_t(pid), SIGSTOP) != 0)
        return;
    m_daemon = pid_t(pid);
    m_resumer = std::thread([this] {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::seconds(4), [this] { return m_resumeAsked; });
        m_resumed = true;
        kill(m_daemon, SIGCONT);
    });
}

BusStall::~BusStall()
{
    resume();
    if (m_resumer.joinable())
        m_resumer.join();
}

void BusStall::resume()
{
    const std::lock_guard lock(m_mutex);
    m_resumeAsked = true;
    m_wake.notify_all();
}

} // namespace velmora::test
