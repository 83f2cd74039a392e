#include "platform/fake/InMemoryKeyValueStore.h"

namespace velmora {

std::optional<KeyValue> InMemoryKeyValueStore::value(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void InMemoryKeyValueStore::setValue(const QString& key, const KeyValue& value)
{
    m_values.insert(key, value);
    ++m_writes;
}

void InMemoryKeyValueStore::remove(const QString& key)
{
    m_values.remove(key);
    ++m_writes;
}

void InMemoryKeyValueStore::commitBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        ++m_batches;
}

} // namespace velmora
