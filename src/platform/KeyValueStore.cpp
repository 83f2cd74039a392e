#include "platform/KeyValueStore.h"

#include "platform/StorageLog.h"

#include <cmath>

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

namespace {

// The value of type T under `key` when `usable` accepts it; any other stored value is kept aside.
template<typename T, typename Usable>
std::optional<T> readOrKeepAside(KeyValueStore& store, const QString& key, bool* keptAside, Usable usable)
{
    const std::optional<KeyValue> stored = store.value(key);
    if (!stored)
        return std::nullopt;
    if (const T* v = std::get_if<T>(&*stored); v && usable(*v))
        return *v;
    store.keepAside(key, *stored);
    if (keptAside)
        *keptAside = true;
    return std::nullopt;
}

} // namespace

std::optional<qint64> KeyValueStore::integerOrKeepAside(const QString& key, bool* keptAside)
{
    return readOrKeepAside<qint64>(*this, key, keptAside, [](qint64) { return true; });
}

std::optional<double> KeyValueStore::numberOrKeepAside(const QString& key, bool* keptAside)
{
    return readOrKeepAside<double>(*this, key, keptAside, [](double d) { return std::isfinite(d); });
}

} // namespace velmora
