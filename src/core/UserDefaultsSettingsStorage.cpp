#include "core/UserDefaultsSettingsStorage.h"

#include "core/StrictJson.h"
#include "platform/KeyValueStore.h"
#include "platform/StorageLog.h"

namespace velmora {

UserDefaultsSettingsStorage::UserDefaultsSettingsStorage(KeyValueStore& defaults)
    : m_defaults(defaults)
{
}

QString UserDefaultsSettingsStorage::key()
{
    return QStringLiteral("vel.mora.settings.v1");
}

SanSettings UserDefaultsSettingsStorage::load() const
{
    // Only a bytes value holds a record; text or a number under the key is no record at all.
    const std::optional<QByteArray> bytes = m_defaults.bytes(key());
    if (!bytes)
        return SanSettings::defaults();
    return SanSettings::fromJson(*bytes);
}

void UserDefaultsSettingsStorage::save(const SanSettings& settings)
{
    const std::optional<QByteArray> json = settings.toJson();
    if (!json) {
        // JSON cannot hold the value; writing it as null would change the record on the next load.
        qCWarning(lcStorage, "[SAN-STORE] settings not saved: a number field is not finite; the stored record stays");
        return;
    }
    // A stored value that is not a JSON object in bytes (text, a number, bytes of something
    // else) loaded as the defaults; keep it beside the key instead of destroying what may still
    // be rescued.
    const std::optional<KeyValue> stored = m_defaults.value(key());
    KeyValueBatch batch(m_defaults);
    if (stored) {
        const QByteArray* bytes = std::get_if<QByteArray>(&*stored);
        if (!bytes || !StrictJson::parseObject(*bytes))
            m_defaults.keepAside(key(), *stored);
    }
    m_defaults.setBytes(key(), *json);
}

} // namespace velmora
