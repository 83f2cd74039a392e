#include "platform/KeyValueStore.h"

#include "platform/StorageLog.h"

namespace velmora {

namespace {

template<typename T>
std::optional<T> typed(const std::optional<KeyValue>& v)
{
    if (!v)
        return std::nullopt;
    if (const T* p = std::get_if<T>(&*v))
        return *p;
    return std::nullopt;
}

} // namespace

std::optional<qint64> KeyValueStore::integer(const QString& key) const { return typed<qint64>(value(key)); }
std::optional<double> KeyValueStore::number(const QString& key) const { return typed<double>(value(key)); }
std::optional<QString> KeyValueStore::text(const QString& key) const { return typed<QString>(value(key)); }
std::optional<QByteArray> KeyValueStore::bytes(const QString& key) const { return typed<QByteArray>(value(key)); }
std::optional<StringMap> KeyValueStore::stringMap(const QString& key) const { return typed<StringMap>(value(key)); }

void KeyValueStore::keepAside(const QString& key, const KeyValue& unreadable)
{
    const QString aside = key + QStringLiteral(".corrupt");
    setValue(aside, unreadable);
    qCWarning(lcStorage, "[SAN-STORE] %s could not be read; kept as %s", qUtf8Printable(key), qUtf8Printable(aside));
}

} // namespace velmora
