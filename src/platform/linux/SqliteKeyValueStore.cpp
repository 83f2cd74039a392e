#include "platform/linux/SqliteKeyValueStore.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>

#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace velmora {

namespace {

enum class StoredType : int { Integer = 1, Number = 2, Text = 3, Bytes = 4, Map = 5 };

QByteArray encodeMap(const StringMap& map)
{
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<StringMap> decodeMap(const QByteArray& bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    StringMap map;
    const QJsonObject o = doc.object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (!it->isString())
            return std::nullopt;
        map.insert(it.key(), it->toString());
    }
    return map;
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

enum class Health { Ok, Damaged, Unavailable };

Health healthOfLastError(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    return (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? Health::Damaged : Health::Unavailable;
}

// Runs SQLite's quick integrity check. "Damaged" only when the file is certainly not a sound
// database; a busy or unreadable file is "Unavailable" and is never moved aside.
Health checkHealth(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return healthOfLastError(db);
    Health health = Health::Unavailable;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        health = (text && QByteArrayView(text) == "ok") ? Health::Ok : Health::Damaged;
    } else {
        health = healthOfLastError(db);
    }
    sqlite3_finalize(st);
    return health;
}

enum class Layout { Missing, Ours, Foreign, Unavailable };

constexpr const char* kUpsertSql = "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Whether the database holds our "kv" table: exactly the columns key, type and value, with a
// unique key that the upsert can use. Anything else named "kv" (another program's table, a view,
// a table without the unique key) cannot be used and must not be changed. Reads only.
Layout checkLayout(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr) != SQLITE_OK)
        return Layout::Unavailable;
    QList<QByteArray> columns;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        columns.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower());
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return Layout::Unavailable;
    if (columns.isEmpty())
        return Layout::Missing;
    std::sort(columns.begin(), columns.end());
    if (columns != QList<QByteArray>{"key", "type", "value"})
        return Layout::Foreign;
    st = nullptr;
    const int prepared = sqlite3_prepare_v2(db, kUpsertSql, -1, &st, nullptr);
    sqlite3_finalize(st);
    if (prepared == SQLITE_OK)
        return Layout::Ours;
    return (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR ? Layout::Foreign : Layout::Unavailable;
}

// The database goes aside like any other stored file, and its journal and shared-memory index
// go with it: they belong to the damaged file and must not be replayed into a new one.
void moveAside(const QString& path)
{
    AtomicFile::moveAside(path);
    const QString aside = path + QStringLiteral(".corrupt");
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm")}) {
        QFile::remove(aside + suffix);
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, aside + suffix))
            QFile::remove(path + suffix);
    }
}

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const QString& path, std::function<double()> monotonicSeconds)
    : m_monotonicSeconds(monotonicSeconds ? std::move(monotonicSeconds) : steadySeconds)
{
    if (!path.isEmpty()) {
        if (open(path)) {
            m_persistent = true;
        } else if (m_damaged && QFileInfo(path).isFile()) {
            close();
            moveAside(path);
            m_persistent = open(path);
        }
    }
    if (!m_persistent) {
        close();
        if (!path.isEmpty())
            qCWarning(lcStorage, "[SAN-STORE] cannot open %s; keeping settings and counters in memory",
                      qUtf8Printable(path));
        open(QStringLiteral(":memory:"));
    }
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::openUserDefaults()
{
    const std::optional<QString> folder = ProgramFolder::path();
    const std::optional<QString> path = ProgramFolder::userDefaultsPath();
    if (folder && path && ProgramFolder::ensure(*folder))
        return std::make_unique<SqliteKeyValueStore>(*path);
    if (folder)
        qCWarning(lcStorage, "[SAN-STORE] cannot create the program folder %s; settings and counters are kept in "
                             "memory",
                  qUtf8Printable(*folder));
    else
        qCWarning(lcStorage, "[SAN-STORE] no home folder; settings and counters are kept in memory");
    return std::make_unique<SqliteKeyValueStore>(QString());
}

SqliteKeyValueStore::~SqliteKeyValueStore()
{
    while (m_batchDepth > 0)
        commitBatch();
    flush();
    close();
}

bool SqliteKeyValueStore::open(const QString& path)
{
    const bool inMemory = path == QStringLiteral(":memory:");
    // A write-ahead log left beside the file means the last run did not close it: only then is
    // the whole file read through once. A clean start costs the same however much is stored.
    const bool uncleanEnd = !inMemory && QFileInfo::exists(path + QStringLiteral("-wal"));
    const QByteArray nativePath = inMemory ? path.toUtf8() : QFile::encodeName(path);
    if (sqlite3_open_v2(nativePath.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(m_db, 200);
    m_checkedAtOpen = uncleanEnd;
    if (uncleanEnd) {
        const Health health = checkHealth(m_db);
        m_damaged = health == Health::Damaged;
        if (health != Health::Ok)
            return false;
    }
    // A file that is not a database, or whose first pages are damaged, fails here.
    const auto failed = [this] {
        m_damaged = healthOfLastError(m_db) == Health::Damaged;
        return false;
    };
    // Checked before anything is written, so a database we cannot use is moved aside unchanged.
    const Layout layout = checkLayout(m_db);
    if (layout == Layout::Unavailable)
        return failed(); // not a database at all is damage too
    m_damaged = layout == Layout::Foreign;
    if (layout == Layout::Foreign)
        return false;
    if (!exec(m_db, "PRAGMA journal_mode=WAL") || !exec(m_db, "PRAGMA synchronous=NORMAL"))
        return failed();
    // A rowid table with a unique index on the key: an update rewrites the row where it was first
    // inserted, and the keys of one day are inserted together, so a tick's writes land on the same
    // page or two however many days are stored. (Ordered by key, today's six counters would sit
    // beside each prefix's older days, six pages apart.)
    if (exec(m_db, "CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, value)")
        && prepare())
        return true;
    // A plain SQL error here means the schema is in the way (say, an index named "kv").
    failed();
    m_damaged = m_damaged || (sqlite3_errcode(m_db) & 0xff) == SQLITE_ERROR;
    return false;
}

bool SqliteKeyValueStore::prepare()
{
    return sqlite3_prepare_v3(m_db, "SELECT type, value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &m_select, nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &m_delete,
                              nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db, "SAVEPOINT batch", -1, SQLITE_PREPARE_PERSISTENT, &m_markBatch,
                              nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db, "RELEASE batch", -1, SQLITE_PREPARE_PERSISTENT, &m_releaseBatch,
                              nullptr) == SQLITE_OK;
}

void SqliteKeyValueStore::close()
{
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_markBatch);
    sqlite3_finalize(m_releaseBatch);
    m_select = m_upsert = m_delete = m_markBatch = m_releaseBatch = nullptr;
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteKeyValueStore::reportWriteError(const char* what) const
{
    if (m_writeErrorLogged)
        return;
    m_writeErrorLogged = true;
    qCWarning(lcStorage, "[SAN-STORE] %s failed: %s", what, m_db ? sqlite3_errmsg(m_db) : "no database");
}

std::optional<KeyValue> SqliteKeyValueStore::value(const QString& key) const
{
    if (const auto held = m_latest.constFind(key); held != m_latest.constEnd())
        return *held;
    if (!m_select)
        return std::nullopt;
    const QByteArray k = key.toUtf8();
    sqlite3_reset(m_select);
    sqlite3_bind_text(m_select, 1, k.constData(), static_cast<int>(k.size()), SQLITE_STATIC);
    std::optional<KeyValue> result;
    if (sqlite3_step(m_select) == SQLITE_ROW) {
        const int type = sqlite3_column_int(m_select, 0);
        const int columnType = sqlite3_column_type(m_select, 1);
        auto blob = [this] {
            const void* data = sqlite3_column_blob(m_select, 1);
            const int size = sqlite3_column_bytes(m_select, 1);
            return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
        };
        switch (static_cast<StoredType>(type)) {
        case StoredType::Integer:
            if (columnType == SQLITE_INTEGER)
                result = KeyValue{static_cast<qint64>(sqlite3_column_int64(m_select, 1))};
            break;
        case StoredType::Number:
            if (columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER)
                result = KeyValue{sqlite3_column_double(m_select, 1)};
            break;
        case StoredType::Text:
            if (columnType == SQLITE_TEXT || columnType == SQLITE_BLOB)
                result = KeyValue{QString::fromUtf8(blob())};
            break;
        case StoredType::Bytes:
            if (columnType == SQLITE_BLOB || columnType == SQLITE_TEXT)
                result = KeyValue{blob()};
            break;
        case StoredType::Map:
            if (auto map = decodeMap(blob()))
                result = KeyValue{*map};
            break;
        }
    }
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return result;
}

void SqliteKeyValueStore::setValue(const QString& key, const KeyValue& value)
{
    if (!m_upsert)
        return;
    // A lone write lands at once, with anything held back.
    std::optional<KeyValueBatch> lone;
    if (m_batchDepth == 0)
        lone.emplace(*this);
    forgetLatest(key);
    writeRow(key, value);
}

void SqliteKeyValueStore::setLatestValue(const QString& key, const KeyValue& value)
{
    // Held only inside an open transaction, which writes it before it commits.
    if (!m_inTransaction) {
        setValue(key, value);
        return;
    }
    if (m_batchMarked) {
        const auto held = m_latest.constFind(key);
        m_latestUndo.emplace_back(key, held == m_latest.constEnd() ? std::nullopt : std::optional<KeyValue>(*held));
    }
    m_latest.insert(key, value);
}

void SqliteKeyValueStore::forgetLatest(const QString& key)
{
    const auto held = m_latest.find(key);
    if (held == m_latest.end())
        return;
    if (m_batchMarked)
        m_latestUndo.emplace_back(key, *held);
    m_latest.erase(held);
}

void SqliteKeyValueStore::writeRow(const QString& key, const KeyValue& value)
{
    const QByteArray k = key.toUtf8();
    QByteArray payload; // keeps text and blob alive until the step
    sqlite3_reset(m_upsert);
    sqlite3_bind_text(m_upsert, 1, k.constData(), static_cast<int>(k.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<qint64>(&value)) {
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Integer));
        sqlite3_bind_int64(m_upsert, 3, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Number));
        sqlite3_bind_double(m_upsert, 3, *d); // SQLite stores NaN as NULL, which reads back absent
    } else if (const auto* s = std::get_if<QString>(&value)) {
        payload = s->toUtf8();
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Text));
        sqlite3_bind_text(m_upsert, 3, payload.constData(), static_cast<int>(payload.size()), SQLITE_STATIC);
    } else if (const auto* b = std::get_if<QByteArray>(&value)) {
        payload = *b;
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Bytes));
        sqlite3_bind_blob(m_upsert, 3, payload.constData(), static_cast<int>(payload.size()), SQLITE_STATIC);
    } else if (const auto* m = std::get_if<StringMap>(&value)) {
        payload = encodeMap(*m);
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Map));
        sqlite3_bind_blob(m_upsert, 3, payload.constData(), static_cast<int>(payload.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(m_upsert) != SQLITE_DONE)
        reportWriteError("write");
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
}

void SqliteKeyValueStore::remove(const QString& key)
{
    if (!m_delete)
        return;
    std::optional<KeyValueBatch> lone;
    if (m_batchDepth == 0)
        lone.emplace(*this);
    forgetLatest(key);
    const QByteArray k = key.toUtf8();
    sqlite3_reset(m_delete);
    sqlite3_bind_text(m_delete, 1, k.constData(), static_cast<int>(k.size()), SQLITE_STATIC);
    if (sqlite3_step(m_delete) != SQLITE_DONE)
        reportWriteError("remove");
    sqlite3_reset(m_delete);
    sqlite3_clear_bindings(m_delete);
}

bool SqliteKeyValueStore::step(sqlite3_stmt* statement, const char* what)
{
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done)
        reportWriteError(what);
    sqlite3_reset(statement);
    return done;
}

void SqliteKeyValueStore::begin(bool urgent)
{
    if (urgent)
        m_urgent = true;
    if (m_batchDepth++ > 0 || !m_db || m_stopped)
        return;
    if (!m_inTransaction) {
        if (!exec(m_db, "BEGIN")) {
            reportWriteError("begin");
            return;
        }
        m_inTransaction = true;
        m_openedAt = m_monotonicSeconds();
    }
    // Where a flush from inside this batch takes the transaction back to.
    m_batchMarked = step(m_markBatch, "begin");
}

void SqliteKeyValueStore::beginBatch()
{
    begin(true);
}

void SqliteKeyValueStore::beginDeferrableBatch()
{
    begin(false);
}

void SqliteKeyValueStore::commitBatch()
{
    // None open: an unmatched commit, or the end of a batch that a flush dropped.
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth > 0 || !m_inTransaction || m_stopped)
        return;
    const bool marked = std::exchange(m_batchMarked, false);
    m_latestUndo.clear();
    if (m_urgent || m_monotonicSeconds() - m_openedAt >= kHoldSeconds)
        commitTransaction(); // which ends the savepoint as well
    else if (marked)
        step(m_releaseBatch, "commit");
}

void SqliteKeyValueStore::flush()
{
    // The program ends after this, possibly from inside a batch (the X server went while a
    // potion or a tick was being written). That batch will not close: it is dropped, and the
    // batches held back before it land without it. The batches begun after this flush are the
    // program's last save; the next flush ends it.
    if (m_stopped)
        return;
    const bool endsLastSave = m_lastSave;
    if (m_batchDepth > 0)
        dropOpenBatch();
    if (m_inTransaction)
        commitTransaction();
    if (endsLastSave)
        stopWriting();
}

void SqliteKeyValueStore::dropOpenBatch()
{
    if (m_inTransaction) {
        if (m_batchMarked && exec(m_db, "ROLLBACK TO batch")) {
            for (auto undo = m_latestUndo.crbegin(); undo != m_latestUndo.crend(); ++undo) {
                if (undo->second)
                    m_latest.insert(undo->first, *undo->second);
                else
                    m_latest.remove(undo->first);
            }
        } else {
            // Without its savepoint the batch cannot be told from those before it: none lands.
            reportWriteError("rollback");
            exec(m_db, "ROLLBACK");
            m_inTransaction = false;
            m_urgent = false;
            m_latest.clear();
        }
    }
    m_batchMarked = false;
    m_latestUndo.clear();
    // Its remaining commits find no batch open.
    m_batchDepth = 0;
    m_lastSave = true;
}

void SqliteKeyValueStore::stopWriting()
{
    // The program does not run on after its last save. Were it to, what it writes next (the
    // rest of the dropped batch first) must not land: it goes into a transaction that is never
    // committed, so reads still see it, and closing the store rolls it back.
    m_stopped = true;
    m_lastSave = false;
    if (m_db && exec(m_db, "BEGIN")) {
        m_inTransaction = true;
        return;
    }
    // Not even that: later writes are ignored.
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    m_upsert = m_delete = nullptr;
}

void SqliteKeyValueStore::commitTransaction()
{
    // Taken out first: a failed write is logged, and a log line may run the last save, which
    // flushes again from in here.
    const QHash<QString, KeyValue> latest = std::exchange(m_latest, {});
    for (auto it = latest.constBegin(); it != latest.constEnd(); ++it)
        writeRow(it.key(), it.value());
    m_inTransaction = false;
    m_urgent = false;
    if (!exec(m_db, "COMMIT")) {
        reportWriteError("commit");
        exec(m_db, "ROLLBACK");
    }
}

} // namespace velmora
