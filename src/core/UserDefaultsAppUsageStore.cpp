#include "core/UserDefaultsAppUsageStore.h"

#include "platform/DateHelpers.h"
#include "platform/KeyValueStore.h"

namespace velmora {

const QString UserDefaultsAppUsageStore::keyPrefix = QStringLiteral("vel.mora.appusage.v1.");

UserDefaultsAppUsageStore::UserDefaultsAppUsageStore(KeyValueStore& defaults) : m_defaults(defaults) {}

QString UserDefaultsAppUsageStore::key(double date)
{
    return keyPrefix + DateHelpers::dayKey(date);
}

DailyAppUsage UserDefaultsAppUsageStore::usage(double date) const
{
    if (const auto bytes = m_defaults.bytes(key(date))) {
        if (auto day = DailyAppUsage::fromJson(*bytes))
            return *day;
    }
    return emptyDay(date);
}

void UserDefaultsAppUsageStore::add(const QString& bundleId, const QString& name, double seconds, double at)
{
    if (!acceptsAdd(bundleId, seconds))
        return;
    const QString dayKey = key(at);
    const std::optional<KeyValue> stored = m_defaults.value(dayKey);
    const QByteArray* storedBytes = stored ? std::get_if<QByteArray>(&*stored) : nullptr;
    std::optional<DailyAppUsage> day = storedBytes ? DailyAppUsage::fromJson(*storedBytes) : std::nullopt;
    const bool unreadable = stored && !day;
    if (!day)
        day = emptyDay(at);

    addTo(*day, bundleId, name, seconds);
    const std::optional<QByteArray> json = day->toJson();
    if (!json)
        return; // a total that is no longer finite: keep the stored record

    // A day's usage grows every few seconds: the store may gather several adds into one write,
    // except the first record of a day and a keep-aside.
    KeyValueBatch batch(m_defaults, stored && !unreadable ? KeyValueBatch::Kind::Deferrable : KeyValueBatch::Kind::Now);
    // Keep one copy of what could not be read instead of losing it to the new record.
    if (unreadable)
        m_defaults.keepAside(dayKey, *stored);
    m_defaults.setBytes(dayKey, *json);
    noteAdded();
}

} // namespace velmora
