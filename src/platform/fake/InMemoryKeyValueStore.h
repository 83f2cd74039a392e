#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>

namespace velmora {

// The key-value store kept in memory: tests, and the program when no home folder exists.
class InMemoryKeyValueStore final : public KeyValueStore
{
public:
    std::optional<KeyValue> value(const QString& key) const override;
    void setValue(const QString& key, const KeyValue& value) override;
    void remove(const QString& key) override;
    void beginBatch() override { ++m_batchDepth; }
    void commitBatch() override;

    int writeCount() const { return m_writes; }
    int batchCount() const { return m_batches; }
    QStringList keys() const { return m_values.keys(); }

private:
    QHash<QString, KeyValue> m_values;
    int m_batchDepth = 0;
    int m_writes = 0;
    int m_batches = 0;
};

} // namespace velmora
