#include "platform/linux/DBusAsyncCall.h"

#include <QDBusPendingCallWatcher>

namespace velmora {

namespace {
constexpr int kCallTimeoutMs = 2000;
} // namespace

void callAsync(QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage&)> done)
{
    // Parented to the context, so a reply that comes after its destruction goes nowhere.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         done(w->reply());
                     });
}

} // namespace velmora
