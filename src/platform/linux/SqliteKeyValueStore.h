#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// The key-value store on disk: one SQLite database in WAL mode, one upsert per write, the writes
// of one batch in one transaction. Deferrable batches stay in one open transaction until it is
// kHoldSeconds old or anything else is written, so per-second counters reach the disk about once
// a minute. A batch lands whole or not at all: a kill loses the batches held back (at most
// kHoldSeconds of them) and the one being written; a flush from inside a batch lands the batches
// before it and drops that one (each batch's start is a savepoint in the transaction). A file
// that is not a readable database is moved aside as "<name>.corrupt" and a new one is started;
// when no file can be opened at all the store keeps its values in memory for this run.
class SqliteKeyValueStore final : public KeyValueStore
{
public:
    static constexpr double kHoldSeconds = 90.0;

    // An empty path keeps everything in memory. `monotonicSeconds` times the held-back writes
    // (a steady clock by default).
    explicit SqliteKeyValueStore(const QString& path, std::function<double()> monotonicSeconds = {});

    // The user defaults in the program folder, which is made first; without a home folder, or
    // when the folder cannot be made, the values are kept in memory for this run (said once).
    static std::unique_ptr<SqliteKeyValueStore> openUserDefaults();
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    std::optional<KeyValue> value(const QString& key) const override;
    void setValue(const QString& key, const KeyValue& value) override;
    void remove(const QString& key) override;
    void beginBatch() override;
    void commitBatch() override;
    void beginDeferrableBatch() override;
    void flush() override;
    void setLatestValue(const QString& key, const KeyValue& value) override;

    bool isPersistent() const { return m_persistent; }
    // Whether the integrity check ran when the file was opened (only after an unclean end).
    bool checkedAtOpen() const { return m_checkedAtOpen; }

private:
    bool open(const QString& path);
    bool prepare();
    void close();
    void reportWriteError(const char* what) const;
    void begin(bool urgent);
    void forgetLatest(const QString& key);
    void dropOpenBatch();
    void stopWriting();
    void commitTransaction();
    void writeRow(const QString& key, const KeyValue& value);
    bool step(sqlite3_stmt* statement, const char* what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_markBatch = nullptr;
    sqlite3_stmt* m_releaseBatch = nullptr;
    int m_batchDepth = 0;
    bool m_inTransaction = false;
    bool m_urgent = false; // the open transaction holds more than deferrable batches
    bool m_batchMarked = false; // the open outermost batch began at a savepoint
    // Latest values that go in with the open transaction's commit, and what the open outermost
    // batch replaced among them (none: the key held none), in order.
    QHash<QString, KeyValue> m_latest;
    std::vector<std::pair<QString, std::optional<KeyValue>>> m_latestUndo;
    // A flush dropped an open batch: the program's last save is being written, and the next
    // flush ends it. After that nothing reaches the disk any more (m_stopped).
    bool m_lastSave = false;
    bool m_stopped = false;
    double m_openedAt = 0.0;
    std::function<double()> m_monotonicSeconds;
    bool m_checkedAtOpen = false;
    bool m_persistent = false;
    bool m_damaged = false;
    mutable bool m_writeErrorLogged = false;
};

} // namespace velmora
