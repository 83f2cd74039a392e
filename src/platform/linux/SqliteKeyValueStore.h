#pragma once

#include "platform/KeyValueStore.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// The key-value store on disk: one SQLite database in WAL mode, one upsert per write, the writes
// of one batch in one transaction. A file that is not a readable database is moved aside as
// "<name>.corrupt" and a new one is started; when no file can be opened at all the store keeps its
// values in memory for this run.
class SqliteKeyValueStore final : public KeyValueStore
{
public:
    // An empty path keeps everything in memory.
    explicit SqliteKeyValueStore(const QString& path);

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

    bool isPersistent() const { return m_persistent; }

private:
    bool open(const QString& path);
    bool prepare();
    void close();
    void reportWriteError(const char* what) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    int m_batchDepth = 0;
    bool m_persistent = false;
    bool m_damaged = false;
    mutable bool m_writeErrorLogged = false;
};

} // namespace velmora
