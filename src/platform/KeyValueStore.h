#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace velmora {

using StringMap = QMap<QString, QString>;

// One stored value: integer, number, text, bytes or a map of texts.
using KeyValue = std::variant<qint64, double, QString, QByteArray, StringMap>;

// The per-user key-value store the program keeps its settings and per-day counters in.
// A missing key, or a key holding a value of another type, reads as absent.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<KeyValue> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const KeyValue& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Writes between begin and commit land together (one transaction on disk). Nested pairs
    // count; only the outermost commit writes.
    virtual void beginBatch() = 0;
    virtual void commitBatch() = 0;
    // A batch of values that change every few seconds (today's counters): a store on disk may
    // hold its commit back for a while and land several such batches in one write. Any other
    // batch or write, flush(), and the end of the store write everything held back, together.
    // Reads always see the values written.
    virtual void beginDeferrableBatch() { beginBatch(); }
    // Writes what is held back now: the program is about to end. From inside a batch (the
    // program ends while that batch is being written) a store on disk drops that batch, so that
    // none of it lands, and its remaining commits do nothing; the batches before it land, and so
    // do the batches begun after this flush (the program's last save) up to the next flush. From
    // that one on nothing more reaches the disk: reads still see what is written, and it is lost
    // at the end of the store.
    virtual void flush() {}
    // A value rewritten at every tick that matters only beside the held-back writes of the same
    // ticks (the time of the last tick): a store that holds writes back may keep only the latest
    // and write it when it writes them. Reads see it at once.
    virtual void setLatestValue(const QString& key, const KeyValue& value) { setValue(key, value); }

    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QByteArray> bytes(const QString& key) const;
    std::optional<StringMap> stringMap(const QString& key) const;

    void setInteger(const QString& key, qint64 v) { setValue(key, KeyValue{v}); }
    void setNumber(const QString& key, double v) { setValue(key, KeyValue{v}); }
    void setText(const QString& key, const QString& v) { setValue(key, KeyValue{v}); }
    void setBytes(const QString& key, const QByteArray& v) { setValue(key, KeyValue{v}); }
    void setStringMap(const QString& key, const StringMap& v) { setValue(key, KeyValue{v}); }

    // Keeps a stored value that could not be read under "<key>.corrupt", replacing an older
    // copy, so that the next write to `key` does not destroy what may still be rescued.
    void keepAside(const QString& key, const KeyValue& unreadable);

    // For a key that is about to be written over: its integer, or its finite number. A stored
    // value of another type (or a number that is not finite) is kept aside first, which sets
    // `keptAside` when given, and reads as absent, as a missing one does.
    std::optional<qint64> integerOrKeepAside(const QString& key, bool* keptAside = nullptr);
    std::optional<double> numberOrKeepAside(const QString& key, bool* keptAside = nullptr);
};

// Groups the writes of one scope into one batch.
class KeyValueBatch final
{
public:
    enum class Kind { Now, Deferrable };

    explicit KeyValueBatch(KeyValueStore& store, Kind kind = Kind::Now) : m_store(store)
    {
        if (kind == Kind::Deferrable)
            m_store.beginDeferrableBatch();
        else
            m_store.beginBatch();
    }
    ~KeyValueBatch() { m_store.commitBatch(); }
    KeyValueBatch(const KeyValueBatch&) = delete;
    KeyValueBatch& operator=(const KeyValueBatch&) = delete;

private:
    KeyValueStore& m_store;
};

} // namespace velmora
