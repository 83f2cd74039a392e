#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace velmora;

namespace {

// Both implementations must behave the same; the persistent one is run on a real file.
class KeyValueStoreContract : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (QByteArray(GetParam()) == "sqlite")
            m_store = std::make_unique<SqliteKeyValueStore>(m_dir.filePath(QStringLiteral("kv.sqlite3")));
        else
            m_store = std::make_unique<InMemoryKeyValueStore>();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_store;
};

// Each type reads back as written, and only through its own typed reader.
TEST_P(KeyValueStoreContract, TypedValuesRoundTripAndMistypedReadsAreAbsent)
{
    KeyValueStore& s = *m_store;
    s.setInteger(QStringLiteral("i"), -9007199254740993LL);
    s.setNumber(QStringLiteral("d"), 0.1 + 0.2);
    s.setText(QStringLiteral("t"), QStringLiteral("触须 text"));
    s.setBytes(QStringLiteral("b"), QByteArray("\x00\x01{\"a\":1}", 10));
    s.setStringMap(QStringLiteral("m"), StringMap{{QStringLiteral("k"), QStringLiteral("v")}});

    EXPECT_EQ(s.integer(QStringLiteral("i")), -9007199254740993LL);
    EXPECT_EQ(s.number(QStringLiteral("d")), 0.1 + 0.2);
    EXPECT_EQ(s.text(QStringLiteral("t")), QStringLiteral("触须 text"));
    EXPECT_EQ(s.bytes(QStringLiteral("b")), QByteArray("\x00\x01{\"a\":1}", 10));
    EXPECT_EQ(s.stringMap(QStringLiteral("m")), (StringMap{{QStringLiteral("k"), QStringLiteral("v")}}));

    EXPECT_FALSE(s.number(QStringLiteral("i")));
    EXPECT_FALSE(s.integer(QStringLiteral("d")));
    EXPECT_FALSE(s.bytes(QStringLiteral("t")));
    EXPECT_FALSE(s.text(QStringLiteral("b")));
    EXPECT_FALSE(s.integer(QStringLiteral("missing")));
}

// A write replaces the value and its type; remove makes the key absent.
TEST_P(KeyValueStoreContract, OverwriteAndRemove)
{
    KeyValueStore& s = *m_store;
    s.setInteger(QStringLiteral("k"), 1);
    s.setNumber(QStringLiteral("k"), 2.5);
    EXPECT_FALSE(s.integer(QStringLiteral("k")));
    EXPECT_EQ(s.number(QStringLiteral("k")), 2.5);
    s.remove(QStringLiteral("k"));
    EXPECT_FALSE(s.value(QStringLiteral("k")));
    s.remove(QStringLiteral("never-there"));
}

// Writes inside nested batches are visible at once and all land with the outer commit.
TEST_P(KeyValueStoreContract, NestedBatches)
{
    KeyValueStore& s = *m_store;
    {
        KeyValueBatch outer(s);
        s.setInteger(QStringLiteral("a"), 1);
        {
            KeyValueBatch inner(s);
            s.setInteger(QStringLiteral("b"), 2);
        }
        EXPECT_EQ(s.integer(QStringLiteral("b")), 2);
    }
    EXPECT_EQ(s.integer(QStringLiteral("a")), 1);
    EXPECT_EQ(s.integer(QStringLiteral("b")), 2);
    s.commitBatch(); // an unmatched commit is harmless
    s.setInteger(QStringLiteral("c"), 3);
    EXPECT_EQ(s.integer(QStringLiteral("c")), 3);
}

INSTANTIATE_TEST_SUITE_P(BothStores, KeyValueStoreContract, ::testing::Values("memory", "sqlite"));

// Values written by one store are there for the next one opened on the same file.
TEST(SqliteKeyValueStore, PersistsAcrossReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    {
        SqliteKeyValueStore s(path);
        ASSERT_TRUE(s.isPersistent());
        KeyValueBatch batch(s);
        s.setNumber(QStringLiteral("vel.mora.weighted.v2.2026-12-16"), 1234.5);
    }
    SqliteKeyValueStore again(path);
    EXPECT_EQ(again.number(QStringLiteral("vel.mora.weighted.v2.2026-12-16")), 1234.5);
}

// A file that is not a database is moved aside, not overwritten, and a fresh store starts.
TEST(SqliteKeyValueStore, DamagedFileIsMovedAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    const QByteArray junk(8192, 'x');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    SqliteKeyValueStore s(path);
    EXPECT_TRUE(s.isPersistent());
    s.setInteger(QStringLiteral("k"), 7);
    EXPECT_EQ(s.integer(QStringLiteral("k")), 7);
    QFile aside(path + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), junk);
}

// A folder where the database file should be: nothing is moved, values live in memory.
TEST(SqliteKeyValueStore, UnopenablePathFallsBackToMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    ASSERT_TRUE(QDir().mkpath(path));
    SqliteKeyValueStore s(path);
    EXPECT_FALSE(s.isPersistent());
    s.setText(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(s.text(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".corrupt")));
}

// A not-a-number never reads back as a number from disk.
TEST(SqliteKeyValueStore, NotANumberReadsAbsent)
{
    QTemporaryDir dir;
    SqliteKeyValueStore s(dir.filePath(QStringLiteral("kv.sqlite3")));
    s.setNumber(QStringLiteral("n"), std::nan(""));
    const auto v = s.number(QStringLiteral("n"));
    EXPECT_TRUE(!v || !std::isnan(*v));
}

// Runs `sql` on a database of our own making, outside the store.
void makeDatabase(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// The SQL that made the "kv" object of a database, or empty.
QByteArray kvSchema(const QString& path)
{
    sqlite3* db = nullptr;
    QByteArray sql;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'kv'", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return sql;
}

// A sound database whose "kv" we cannot use is moved aside unchanged, with its journal and
// index files, and a new store starts that keeps what it is given across a restart.
TEST(SqliteKeyValueStore, DatabaseOfAnotherLayoutIsMovedAside)
{
    const char* const layouts[] = {
        "CREATE TABLE kv (key TEXT, value)",                 // a column missing
        "CREATE TABLE kv (key TEXT, type INTEGER, value)",   // no unique key
        "CREATE TABLE kv (key TEXT UNIQUE, type INTEGER, value, extra NOT NULL)",
        "CREATE TABLE t (a); CREATE VIEW kv AS SELECT a AS key, a AS type, a AS value FROM t",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("user-defaults.sqlite3"));
        makeDatabase(path, layout);
        const QByteArray schema = kvSchema(path);
        ASSERT_FALSE(schema.isEmpty());
        for (const char* suffix : {"-wal", "-shm"}) {
            QFile f(path + QLatin1String(suffix));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        {
            test::StorageLogCapture log;
            SqliteKeyValueStore s(path);
            EXPECT_TRUE(s.isPersistent());
            s.setInteger(QStringLiteral("vel.mora.potions.v1.2026-12-16"), 2);
            EXPECT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().value(0).startsWith(QStringLiteral("[SAN-STORE]")));
        }
        const QString aside = path + QStringLiteral(".corrupt");
        EXPECT_EQ(kvSchema(aside), schema);
        EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("-wal")));
        EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("-shm")));
        SqliteKeyValueStore again(path);
        EXPECT_EQ(again.integer(QStringLiteral("vel.mora.potions.v1.2026-12-16")), 2);
    }
}

// Our own layout, also with the key as primary key or other letter case, is used as it is.
TEST(SqliteKeyValueStore, UsableLayoutsAreKept)
{
    for (const char* layout : {"CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value)",
                               "CREATE TABLE kv (KEY TEXT UNIQUE, Type INTEGER, Value); CREATE TABLE other (x)"}) {
        SCOPED_TRACE(layout);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("user-defaults.sqlite3"));
        makeDatabase(path, layout);
        {
            SqliteKeyValueStore s(path);
            EXPECT_TRUE(s.isPersistent());
            s.setText(QStringLiteral("k"), QStringLiteral("v"));
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".corrupt")));
        EXPECT_EQ(SqliteKeyValueStore(path).text(QStringLiteral("k")), QStringLiteral("v"));
    }
}

// The user defaults live in the program folder; a folder that cannot be made keeps them in
// memory and says so with the storage tag.
TEST(SqliteKeyValueStore, UserDefaultsInTheProgramFolder)
{
    QTemporaryDir dir;
    {
        test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().toUtf8());
        const auto store = SqliteKeyValueStore::openUserDefaults();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Velmora/user-defaults.sqlite3"))).isFile());
    }
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const auto& [xdg, home] : {std::pair{std::optional<QByteArray>(blocker.toUtf8()), std::optional<QByteArray>()},
                                    std::pair{std::optional<QByteArray>(), std::optional<QByteArray>()}}) {
        test::ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
        test::ScopedEnv homeEnv("HOME", home);
        test::StorageLogCapture log;
        const auto store = SqliteKeyValueStore::openUserDefaults();
        EXPECT_FALSE(store->isPersistent());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("[SAN-STORE] "))) << qPrintable(log.lines().at(0));
    }
}

} // namespace

namespace {

// What another connection (another process, or the next run after a kill) finds on disk.
std::optional<qint64> onDisk(const QString& path, const QString& key)
{
    SqliteKeyValueStore reader(path);
    return reader.integer(key);
}

} // namespace

// Deferrable batches are gathered in memory (reads see them at once) and land together when the
// hold time has passed, when any other write comes, on flush (also from inside another batch,
// which is dropped) and at the end of the store. A latest value set among them (the tick time)
// lands with them, as its last setting.
TEST(SqliteKeyValueStore, DeferrableBatchesLandTogether)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    const QString counter = QStringLiteral("vel.mora.immersion.v2.2026-12-16");
    const QString latest = QStringLiteral("vel.mora.immersion.v2.lastTickAt");
    double clock = 1000.0;
    const auto writeSecond = [&](SqliteKeyValueStore& s, qint64 n) {
        KeyValueBatch batch(s, KeyValueBatch::Kind::Deferrable);
        s.setInteger(counter, n);
        s.setInteger(QStringLiteral("other"), n);
        s.setLatestValue(latest, KeyValue{n});
    };

    struct Case
    {
        const char* name;
        std::function<void(SqliteKeyValueStore&)> landing;
    };
    const Case cases[] = {
        {"hold time passed",
         [&](SqliteKeyValueStore& s) {
             clock += SqliteKeyValueStore::kHoldSeconds;
             writeSecond(s, 4);
         }},
        {"a plain batch", [](SqliteKeyValueStore& s) { KeyValueBatch batch(s); s.setText(QStringLiteral("t"), QStringLiteral("x")); }},
        {"a lone write", [](SqliteKeyValueStore& s) { s.setInteger(QStringLiteral("lone"), 1); }},
        {"flush", [](SqliteKeyValueStore& s) { s.flush(); }},
        // The program ending while another batch writes: that batch never closes.
        {"flush inside a batch",
         [](SqliteKeyValueStore& s) {
             KeyValueBatch batch(s);
             s.setInteger(QStringLiteral("lone"), 1);
             s.flush();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        SqliteKeyValueStore store(path, [&clock] { return clock; });
        writeSecond(store, 1); // the first batch opens the held transaction
        writeSecond(store, 2);
        clock += 10;
        writeSecond(store, 3);
        EXPECT_EQ(store.integer(counter), 3);
        EXPECT_EQ(store.integer(latest), 3);
        EXPECT_EQ(onDisk(path, counter), std::nullopt);
        EXPECT_EQ(onDisk(path, latest), std::nullopt);
        c.landing(store);
        const auto landed = onDisk(path, counter);
        ASSERT_TRUE(landed.has_value());
        EXPECT_GE(*landed, 3);
        EXPECT_EQ(onDisk(path, QStringLiteral("other")), landed);
        EXPECT_EQ(onDisk(path, latest), landed);
    }

    // A removal drops a held latest value; outside a held batch it is written at once.
    QFile::remove(path);
    {
        SqliteKeyValueStore store(path, [&clock] { return clock; });
        writeSecond(store, 5);
        store.remove(latest);
        EXPECT_EQ(store.integer(latest), std::nullopt);
        store.flush();
        EXPECT_EQ(onDisk(path, latest), std::nullopt);
        store.setLatestValue(latest, KeyValue{qint64(6)});
        EXPECT_EQ(onDisk(path, latest), 6);
    }

    // The end of the store writes what it holds.
    QFile::remove(path);
    {
        SqliteKeyValueStore store(path, [&clock] { return clock; });
        writeSecond(store, 7);
    }
    EXPECT_EQ(onDisk(path, counter), 7);
}

// The program's last save can come while a batch is half written (the X server went in the
// middle of a potion). The batches held back before it land whole; nothing of the open batch
// lands, neither at that flush nor later (a latest value set in it included), and reads no longer
// see it; the save's own batches land. The next flush ends the writing to disk: were the program
// to run on, the rest of the open batch and whatever follows would be read back but never land.
TEST(SqliteKeyValueStore, LastSaveInsideABatchLandsOnlyWholeBatches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    const QString counter = QStringLiteral("vel.mora.immersion.v2.2026-12-16");
    const QString latest = QStringLiteral("vel.mora.immersion.v2.lastTickAt");
    const QString weighted = QStringLiteral("vel.mora.weighted.v2.2026-12-16");
    const QString potions = QStringLiteral("vel.mora.potions.v1.2026-12-16");
    const QString saved = QStringLiteral("vel.mora.worktracker.v1");
    const QString later = QStringLiteral("later");
    for (const bool onFile : {true, false}) {
        SCOPED_TRACE(onFile ? "on a file" : "in memory");
        QFile::remove(path);
        {
            SqliteKeyValueStore store(onFile ? path : QString(), [] { return 0.0; });
            ASSERT_EQ(store.isPersistent(), onFile);
            store.setInteger(weighted, 5000);
            store.setInteger(potions, 3);
            for (qint64 n = 1; n <= 3; ++n) {
                KeyValueBatch second(store, KeyValueBatch::Kind::Deferrable);
                store.setInteger(counter, n);
                store.setLatestValue(latest, KeyValue{n});
            }
            if (onFile) {
                ASSERT_EQ(onDisk(path, counter), std::nullopt) << "the seconds are held back";
            }
            {
                KeyValueBatch potion(store);
                store.setLatestValue(latest, KeyValue{qint64(4)});
                {
                    KeyValueBatch lowered(store, KeyValueBatch::Kind::Deferrable);
                    store.setInteger(weighted, 2120);
                }
                store.flush(); // the X server is gone: the last save
                {
                    KeyValueBatch own(store);
                    store.setInteger(saved, 1);
                }
                store.flush();
                if (onFile) {
                    EXPECT_EQ(onDisk(path, counter), 3);
                    EXPECT_EQ(onDisk(path, latest), 3);
                    EXPECT_EQ(onDisk(path, weighted), 5000) << "half of the potion landed";
                    EXPECT_EQ(onDisk(path, potions), 3);
                    EXPECT_EQ(onDisk(path, saved), 1);
                }
                EXPECT_EQ(store.integer(counter), 3);
                EXPECT_EQ(store.integer(latest), 3);
                EXPECT_EQ(store.integer(weighted), 5000);
                EXPECT_EQ(store.integer(saved), 1);
                store.setInteger(potions, 2);
            }
            {
                KeyValueBatch afterwards(store);
                store.setInteger(later, 1);
            }
            EXPECT_EQ(store.integer(potions), 2);
            EXPECT_EQ(store.integer(later), 1);
            store.flush();
        }
        if (onFile) {
            EXPECT_EQ(onDisk(path, weighted), 5000);
            EXPECT_EQ(onDisk(path, potions), 3) << "the rest of the potion landed";
            EXPECT_EQ(onDisk(path, later), std::nullopt);
            EXPECT_EQ(onDisk(path, saved), 1);
        }
    }
}

// A store closed cleanly is opened again without reading the whole file; after an unclean end
// (its write-ahead log left behind) the integrity check runs.
TEST(SqliteKeyValueStore, IntegrityCheckedOnlyAfterAnUncleanEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.sqlite3"));
    {
        SqliteKeyValueStore first(path);
        EXPECT_FALSE(first.checkedAtOpen());
        first.setInteger(QStringLiteral("k"), 1);
    }
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    {
        SqliteKeyValueStore clean(path);
        EXPECT_FALSE(clean.checkedAtOpen());
        EXPECT_EQ(clean.integer(QStringLiteral("k")), 1);
        // While it is open its log exists, as after a kill.
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
        SqliteKeyValueStore afterKill(path);
        EXPECT_TRUE(afterKill.checkedAtOpen());
        EXPECT_EQ(afterKill.integer(QStringLiteral("k")), 1);
    }
}
