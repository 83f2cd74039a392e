#include "HistorySamples.h"

#include "core/FileHistoryStore.h"
#include "core/InMemoryHistoryStore.h"
#include "core/StrictJson.h"
#include "platform/BytesRead.h"
#include "platform/fake/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SmallFileSystem.h"
#include "support/NonFiniteNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

constexpr double kNow = 1765890000.0; // a December 2025 afternoon, seconds since 1970
using velmora::test::kDay;
using velmora::test::kInf;
using velmora::test::kNaN;
using velmora::test::reading;

AlertEvent alert(double timestamp)
{
    return AlertEvent{timestamp, AlertEvent::Reason::sanBelow20, std::nullopt};
}

// A store in a folder that does not exist yet, with a clock the test moves.
class FileHistoryStoreTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.filePath(u"data/Velmora"_s); }
    QString path(const QString& name) const { return folder() + u'/' + name; }

    QByteArray contents(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    QTemporaryDir m_dir;
    FakeClock m_clock{kNow};
    FileHistoryStore m_store{folder(), m_clock};
};

// The folder is made at construction and again before a write; the first append makes a compact
// array holding one reading with a 2001-based date.
TEST_F(FileHistoryStoreTest, FolderMadeOnDemandAndFirstAppendWritesOneReading)
{
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(m_store.loadReadings().isEmpty());
    EXPECT_FALSE(m_store.loadCurrentValue());

    ASSERT_TRUE(QDir(m_dir.filePath(u"data"_s)).removeRecursively());
    m_store.appendReading(SanReading{kNow, 88.5, {DrainSource::work}, {}});

    EXPECT_EQ(contents(u"readings.json"_s),
              QByteArray(R"([{"drainSources":["work"],"recoverySources":[],"timestamp":787582800,"value":88.5}])"));
    EXPECT_EQ(m_store.loadReadings(), (QList<SanReading>{SanReading{kNow, 88.5, {DrainSource::work}, {}}}));
    EXPECT_FALSE(exists(u"readings.json.corrupt"_s));

    m_store.appendAlert(alert(kNow));
    EXPECT_EQ(contents(u"alerts.json"_s), QByteArray(R"([{"reason":"sanBelow20","timestamp":787582800}])"));
}

// A record exactly at the retention limit stays; one a moment older is dropped, also when it is
// the new record itself.
TEST_F(FileHistoryStoreTest, RetentionBoundaries)
{
    const double readingLimit = kNow - 14 * kDay;
    m_store.appendReading(reading(readingLimit - 0.001, 1));
    m_store.appendReading(reading(readingLimit, 2));
    m_store.appendReading(reading(kNow - 15 * kDay, 3));
    m_store.appendReading(reading(kNow, 4));
    EXPECT_EQ(m_store.loadReadings(), (QList<SanReading>{reading(readingLimit, 2), reading(kNow, 4)}));

    const double alertLimit = kNow - 30 * kDay;
    m_store.appendAlert(alert(alertLimit));
    m_store.appendAlert(alert(alertLimit - 1));
    m_store.appendAlert(alert(kNow - 20 * kDay));
    EXPECT_EQ(m_store.loadAlerts(), (QList<AlertEvent>{alert(alertLimit), alert(kNow - 20 * kDay)}));
}

// Old records stay readable until an append prunes them; appends keep stored order unsorted.
TEST_F(FileHistoryStoreTest, PruningHappensOnlyAtAppendAndOrderIsKept)
{
    m_store.appendReading(reading(kNow - 1));
    m_store.appendReading(reading(kNow - 3));
    m_clock.advance(20 * kDay);
    EXPECT_EQ(m_store.loadReadings().size(), 2);

    m_store.appendReading(reading(m_clock.now() - 5));
    m_store.appendReading(reading(m_clock.now() - 9));
    EXPECT_EQ(m_store.loadReadings(),
              (QList<SanReading>{reading(m_clock.now() - 5), reading(m_clock.now() - 9)}));
}

// A list file that exists but does not decode loads as empty and is left alone by loading; the
// next append keeps it as "<name>.corrupt" and starts a new file.
TEST_F(FileHistoryStoreTest, UndecodableListFileIsMovedAsideBeforeAppend)
{
    const QByteArray damaged[] = {
        "not json at all",
        R"({"timestamp":1})",
        R"([{"timestamp":1,"value":1,"drainSources":[],"recoverySources":[]},{"timestamp":2}])",
        R"([{"timestamp":1,"reason":"sanBelow20","response":"later"}])",
        "",
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.constData());
        for (const QString& name : {u"readings.json"_s, u"alerts.json"_s}) {
            put(name, bytes);
            const bool isReadings = name == u"readings.json"_s;
            EXPECT_TRUE(isReadings ? m_store.loadReadings().isEmpty() : m_store.loadAlerts().isEmpty());
            EXPECT_EQ(contents(name), bytes);

            if (isReadings)
                m_store.appendReading(reading(kNow));
            else
                m_store.appendAlert(alert(kNow));
            EXPECT_EQ(contents(name + u".corrupt"_s), bytes);
            if (isReadings)
                EXPECT_EQ(m_store.loadReadings(), QList<SanReading>{reading(kNow)});
            else
                EXPECT_EQ(m_store.loadAlerts(), QList<AlertEvent>{alert(kNow)});
        }
    }
}

// A good file, or a missing one, is never moved aside.
TEST_F(FileHistoryStoreTest, SoundOrMissingFilesAreNotMovedAside)
{
    m_store.appendReading(reading(kNow));
    m_store.appendReading(reading(kNow));
    m_store.appendAlert(alert(kNow));
    m_store.saveCurrentValue(3);
    m_store.saveCurrentValue(4);
    const QStringList files = QDir(folder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{u"alerts.json"_s, u"readings.json"_s, u"state.json"_s}));
}

// A record holding a non-finite number is refused: the file keeps its bytes, nothing is moved
// aside, and no "null" is ever written.
TEST_F(FileHistoryStoreTest, NonFiniteRecordsAreRefused)
{
    m_store.appendReading(reading(kNow, 70));
    m_store.appendAlert(alert(kNow));
    m_store.saveCurrentValue(70);
    m_store.saveLastActiveDate(kNow);
    const QByteArray readings = contents(u"readings.json"_s);
    const QByteArray alerts = contents(u"alerts.json"_s);
    const QByteArray state = contents(u"state.json"_s);

    for (double bad : {kNaN, kInf, -kInf}) {
        m_store.appendReading(reading(kNow, bad));
        m_store.appendReading(reading(bad, 10));
        m_store.appendAlert(alert(bad));
        m_store.saveCurrentValue(bad);
        m_store.saveLastActiveDate(bad);
    }
    EXPECT_EQ(contents(u"readings.json"_s), readings);
    EXPECT_EQ(contents(u"alerts.json"_s), alerts);
    EXPECT_EQ(contents(u"state.json"_s), state);

    // Refusal comes before any damage handling: a damaged file is not replaced by a refused write.
    put(u"readings.json"_s, "garbage");
    m_store.appendReading(reading(kNow, kNaN));
    EXPECT_EQ(contents(u"readings.json"_s), QByteArray("garbage"));
    EXPECT_FALSE(exists(u"readings.json.corrupt"_s));
}

// Each state member is saved without disturbing the other and is absent from the file until saved.
TEST_F(FileHistoryStoreTest, StateMembersSavedIndependently)
{
    EXPECT_FALSE(m_store.loadCurrentValue());
    EXPECT_FALSE(m_store.loadLastActiveDate());

    m_store.saveCurrentValue(55.5);
    EXPECT_EQ(contents(u"state.json"_s), QByteArray(R"({"currentValue":55.5})"));
    EXPECT_FALSE(m_store.loadLastActiveDate());

    m_store.saveLastActiveDate(kNow + 0.25);
    EXPECT_EQ(m_store.loadCurrentValue(), 55.5);
    EXPECT_EQ(m_store.loadLastActiveDate(), kNow + 0.25);
    m_store.saveCurrentValue(12);
    EXPECT_EQ(m_store.loadCurrentValue(), 12.0);
    EXPECT_EQ(m_store.loadLastActiveDate(), kNow + 0.25);
}

// Absent or null members read as none; a mistyped member or a non-object makes the whole file
// undecodable, and the next save keeps it aside.
TEST_F(FileHistoryStoreTest, StateFileReadingTable)
{
    const struct
    {
        const char* json;
        std::optional<double> currentValue;
        std::optional<double> lastActiveDate; // seconds since 1970
        bool damaged;
    } cases[] = {
        {R"({"lastActiveDate":100})", std::nullopt, 100 + 978307200.0, false},
        {R"({"currentValue":40,"lastActiveDate":null})", 40.0, std::nullopt, false},
        {R"({"currentValue":40,"other":"x"})", 40.0, std::nullopt, false},
        {R"({})", std::nullopt, std::nullopt, false},
        {R"({"currentValue":"40","lastActiveDate":100})", std::nullopt, std::nullopt, true},
        {R"({"currentValue":40,"lastActiveDate":true})", std::nullopt, std::nullopt, true},
        {R"([40])", std::nullopt, std::nullopt, true},
        {R"({"currentValue":1e400})", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QFile::remove(path(u"state.json.corrupt"_s));
        put(u"state.json"_s, c.json);
        EXPECT_EQ(m_store.loadCurrentValue(), c.currentValue);
        EXPECT_EQ(m_store.loadLastActiveDate(), c.lastActiveDate);

        m_store.saveCurrentValue(33);
        EXPECT_EQ(exists(u"state.json.corrupt"_s), c.damaged);
        EXPECT_EQ(m_store.loadCurrentValue(), 33.0);
        EXPECT_EQ(m_store.loadLastActiveDate(), c.lastActiveDate);
    }
}

// Without a folder that can be made, loads are empty and writes fail quietly.
TEST(FileHistoryStoreFolder, BlockedFolderAbsorbsEverything)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(u"blocker"_s);
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    FakeClock clock(kNow);
    FileHistoryStore store(blocker + u"/Velmora"_s, clock);
    store.appendReading(reading(kNow));
    store.appendAlert(alert(kNow));
    store.saveCurrentValue(5);
    EXPECT_TRUE(store.loadReadings().isEmpty());
    EXPECT_TRUE(store.loadAlerts().isEmpty());
    EXPECT_FALSE(store.loadCurrentValue());
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

// Something that is not a regular file where a history file belongs (a folder, a pipe) is left
// alone, neither moved nor replaced nor waited on; the file is kept under the first free
// "<name>.N" instead, read back from there (also by the next run), and said once in the log.
TEST_F(FileHistoryStoreTest, NonRegularFileInPlaceOfAHistoryFileGetsAStandIn)
{
    ASSERT_TRUE(QDir().mkpath(path(u"readings.json"_s)));
    ASSERT_TRUE(QDir().mkpath(path(u"readings.json.1"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"alerts.json"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path(u"state.json"_s)));

    test::StorageLogCapture log;
    m_store.appendReading(reading(kNow));
    m_store.appendReading(reading(kNow + 60));
    m_store.appendAlert(alert(kNow));
    m_store.saveCurrentValue(42.5);
    m_store.saveLastActiveDate(kNow);
    EXPECT_EQ(m_store.loadReadings(), (QList<SanReading>{reading(kNow), reading(kNow + 60)}));
    EXPECT_EQ(m_store.loadAlerts(), QList<AlertEvent>{alert(kNow)});
    EXPECT_EQ(m_store.loadCurrentValue(), 42.5);
    EXPECT_EQ(m_store.loadLastActiveDate(), kNow);
    EXPECT_EQ(log.lines().size(), 3) << qPrintable(log.lines().join(u'\n'));
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(u"[SAN-STORE] "_s)) << qPrintable(line);

    EXPECT_TRUE(QFileInfo(path(u"readings.json"_s)).isDir());
    EXPECT_TRUE(QFileInfo(path(u"state.json"_s)).isDir());
    const QFileInfo pipe(path(u"alerts.json"_s));
    EXPECT_TRUE(pipe.exists() && !pipe.isFile() && !pipe.isDir());
    EXPECT_TRUE(exists(u"readings.json.2"_s));
    EXPECT_TRUE(exists(u"alerts.json.1"_s));
    EXPECT_TRUE(exists(u"state.json.1"_s));
    EXPECT_FALSE(exists(u"readings.json.corrupt"_s));
    EXPECT_FALSE(exists(u"alerts.json.corrupt"_s));

    FileHistoryStore nextRun(folder(), m_clock);
    EXPECT_EQ(nextRun.loadReadings().size(), 2);
    EXPECT_EQ(nextRun.loadCurrentValue(), 42.5);
}

// On a full disk a failed write leaves every history file with its old bytes (never an empty
// file in its place) and says so in the log; once space is back, writing goes on. (A list file
// may still take the new record in place, in the room left in its last block: then it holds the
// old records and the new one, whole.)
TEST(FileHistoryStoreFullDisk, OldFilesKeepTheirBytes)
{
    test::SmallFileSystem disk;
    VELMORA_REQUIRE_STARTED(disk.start());
    FakeClock clock(kNow);
    const QString folder = disk.filePath(u"Velmora"_s);
    FileHistoryStore store(folder, clock);
    store.appendReading(reading(kNow, 97));
    store.appendAlert(alert(kNow));
    store.saveCurrentValue(97);
    const QStringList names{u"readings.json"_s, u"alerts.json"_s, u"state.json"_s};
    QMap<QString, QByteArray> before;
    for (const QString& name : names) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        before[name] = f.readAll();
        ASSERT_FALSE(before[name].isEmpty());
    }
    ASSERT_TRUE(disk.fill());

    test::StorageLogCapture log;
    clock.advance(60);
    store.appendReading(reading(kNow + 60, 96));
    store.appendAlert(alert(kNow + 60));
    store.saveCurrentValue(96);
    store.saveLastActiveDate(kNow + 60);
    qsizetype failedWrites = 0;
    for (const QString& name : names) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = f.readAll();
        if (bytes == before[name]) {
            ++failedWrites;
            continue;
        }
        EXPECT_NE(name, u"state.json"_s);
        EXPECT_TRUE(bytes.startsWith(before[name].chopped(1) + ',')) << qPrintable(name);
        EXPECT_TRUE(StrictJson::parseArray(bytes)) << qPrintable(name);
    }
    const QList<SanReading> kept = store.loadReadings();
    EXPECT_TRUE(kept == QList<SanReading>{reading(kNow, 97)}
                || kept == (QList<SanReading>{reading(kNow, 97), reading(kNow + 60, 96)}));
    EXPECT_EQ(store.loadCurrentValue(), 97.0);
    EXPECT_EQ(log.lines().size(), failedWrites) << qPrintable(log.lines().join(u'\n'));
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{u"alerts.json"_s, u"readings.json"_s, u"state.json"_s}));

    ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
    store.appendReading(reading(kNow + 120, 95));
    EXPECT_EQ(store.loadReadings(), kept + QList<SanReading>{reading(kNow + 120, 95)});
}

// Temporary files that a kill left between writing and renaming are removed when the store
// starts; anything else in the folder stays.
TEST_F(FileHistoryStoreTest, StaleTemporariesRemovedAtStart)
{
    put(u"readings.json"_s, QByteArray("[]"));
    const QStringList stale{u"readings.json.Ab12cd"_s, u"alerts.json.x9Y8z7"_s, u"state.json.qwerty"_s};
    const QStringList kept{u"readings.json"_s, u"readings.json.corrupt"_s, u"notes.txt.abcdef"_s};
    for (const QString& name : stale + kept)
        if (!exists(name))
            put(name, QByteArray("{"));

    FileHistoryStore restarted(folder(), m_clock);
    for (const QString& name : stale)
        EXPECT_FALSE(exists(name)) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_TRUE(exists(name)) << qPrintable(name);
    EXPECT_TRUE(restarted.loadReadings().isEmpty());
}

// The default store lives in $XDG_DATA_HOME/Velmora; with no home at all it keeps history in memory.
TEST(FileHistoryStoreDefault, FolderOrMemory)
{
    FakeClock clock(kNow);
    QTemporaryDir dir;
    {
        test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().toUtf8());
        auto store = FileHistoryStore::makeDefault(clock);
        auto* file = dynamic_cast<FileHistoryStore*>(store.get());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->folder(), dir.filePath(u"Velmora"_s));
        EXPECT_TRUE(QFileInfo(dir.filePath(u"Velmora"_s)).isDir());
    }
    {
        test::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        test::ScopedEnv home("HOME", std::nullopt);
        auto store = FileHistoryStore::makeDefault(clock);
        ASSERT_TRUE(dynamic_cast<InMemoryHistoryStore*>(store.get()));
        store->appendReading(reading(kNow - 100 * kDay));
        EXPECT_EQ(store->loadReadings().size(), 1);
    }
}

// The in-memory twin keeps every record in order, with no retention, and overwrites the state.
TEST(InMemoryHistoryStore, KeepsEverything)
{
    InMemoryHistoryStore store;
    EXPECT_FALSE(store.loadCurrentValue());
    store.appendReading(reading(5));
    store.appendReading(reading(1));
    store.appendAlert(alert(0));
    store.saveCurrentValue(10);
    store.saveCurrentValue(20);
    store.saveLastActiveDate(7);
    EXPECT_EQ(store.loadReadings(), (QList<SanReading>{reading(5), reading(1)}));
    EXPECT_EQ(store.loadAlerts(), QList<AlertEvent>{alert(0)});
    EXPECT_EQ(store.loadCurrentValue(), 20.0);
    EXPECT_EQ(store.loadLastActiveDate(), 7.0);
}

} // namespace

namespace {

qint64 inodeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

QList<double> valuesIn(const QByteArray& bytes)
{
    QList<double> out;
    const auto array = StrictJson::parseArray(bytes);
    for (const QJsonValue& v : array.value_or(QJsonArray{}))
        out.append(v.toObject().value(u"value").toDouble());
    return out;
}

} // namespace

// A new reading goes over the closing bracket of the same file, which stays one compact array,
// until a stored reading is a day past the retention limit; then the file is written afresh
// without the old ones.
TEST_F(FileHistoryStoreTest, AppendsInPlaceUntilPruningIsDue)
{
    m_store.appendReading(reading(kNow - 14 * kDay + 10, 1));
    const QString file = path(u"readings.json"_s);
    const qint64 inode = inodeOf(file);
    m_store.appendReading(reading(kNow, 2));
    m_clock.advance(20); // the first reading is now just past the limit
    m_store.appendReading(reading(m_clock.now(), 3));
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_EQ(valuesIn(contents(u"readings.json"_s)), (QList<double>{1, 2, 3}));
    EXPECT_EQ(m_store.loadReadings().size(), 3);
    EXPECT_EQ(FileHistoryStore(folder(), m_clock).loadReadings(), m_store.loadReadings());

    m_clock.advance(kDay);
    m_store.appendReading(reading(m_clock.now(), 4));
    EXPECT_NE(inodeOf(file), inode);
    EXPECT_EQ(valuesIn(contents(u"readings.json"_s)), (QList<double>{2, 3, 4}));
    EXPECT_EQ(FileHistoryStore(folder(), m_clock).loadReadings(), m_store.loadReadings());
}

// An append cut short (a power cut after part of the new record reached the disk) leaves an
// unfinished end: the whole records before it load, nothing is kept aside, and the next append
// writes a sound file without the fragment.
TEST_F(FileHistoryStoreTest, UnfinishedLastRecordIsDropped)
{
    m_store.appendReading(reading(kNow - 2, 1));
    m_store.appendReading(reading(kNow - 1, 2));
    const QByteArray whole = contents(u"readings.json"_s);
    const qsizetype comma = whole.indexOf("},{") + 1; // between the two records
    const struct
    {
        const char* name;
        qsizetype keep;
        QList<double> loaded;
    } cases[] = {
        {"closing bracket missing", whole.size() - 1, {1, 2}},
        {"inside the last record", whole.size() - 12, {1}},
        {"right after the comma", comma + 1, {1}},
        {"opening bracket only", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(u"readings.json"_s, whole.left(c.keep));
        FileHistoryStore store(folder(), m_clock);
        QList<double> loaded;
        for (const SanReading& r : store.loadReadings())
            loaded.append(r.value);
        EXPECT_EQ(loaded, c.loaded);

        store.appendReading(reading(kNow, 3));
        EXPECT_EQ(valuesIn(contents(u"readings.json"_s)), c.loaded + QList<double>{3});
        EXPECT_FALSE(exists(u"readings.json.corrupt"_s));
    }
}

// Saving what "state.json" already holds writes nothing; a new value is written.
TEST_F(FileHistoryStoreTest, UnchangedStateIsNotRewritten)
{
    m_store.saveCurrentValue(55.5);
    m_store.saveLastActiveDate(kNow);
    const QString file = path(u"state.json"_s);
    const qint64 inode = inodeOf(file);
    m_store.saveCurrentValue(55.5);
    m_store.saveLastActiveDate(kNow);
    EXPECT_EQ(inodeOf(file), inode);
    m_store.saveCurrentValue(56);
    EXPECT_NE(inodeOf(file), inode);
    EXPECT_EQ(m_store.loadCurrentValue(), 56.0);
    EXPECT_EQ(m_store.loadLastActiveDate(), kNow);
}

namespace {

template<typename Record>
QByteArray arrayOf(const QList<Record>& records)
{
    QByteArray bytes = "[";
    for (const Record& r : records) {
        if (bytes.size() > 1)
            bytes.append(',');
        r.appendCompactJson(bytes);
    }
    return bytes + ']';
}

} // namespace

// A readings file denser than the program ever records (a reading every 20 s, reaching a day past
// the retention) loads as the program's own cadence: of each minute of the last 14 days the
// latest reading. That is said once in the log and written back, so the next load and the next
// run read the thinned file. A file within the limit, however dense, is left as it is.
TEST_F(FileHistoryStoreTest, OverDenseReadingsAreThinnedToTheRecordingCadence)
{
    test::StorageLogCapture log;
    QList<SanReading> withinLimit;
    for (qsizetype i = 0; i < FileHistoryStore::kMaxReadings; ++i)
        withinLimit.append(reading(kNow - double(i), double(i % 100)));
    put(u"readings.json"_s, arrayOf(withinLimit));
    EXPECT_EQ(m_store.loadReadings(), withinLimit);
    EXPECT_EQ(contents(u"readings.json"_s), arrayOf(withinLimit));
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(u'\n'));

    const double from = kNow - FileHistoryStore::kReadingRetentionSeconds;
    ASSERT_EQ(std::fmod(from, 60.0), 0.0);
    QList<SanReading> dense;
    QList<SanReading> kept;
    for (double t = kNow - 15 * kDay; t <= kNow; t += 20) {
        dense.append(reading(t, std::fmod(t / 20, 100)));
        if (t >= from && (std::fmod(t, 60.0) == 40.0 || t == kNow))
            kept.append(dense.last());
    }
    ASSERT_GT(dense.size(), FileHistoryStore::kMaxReadings);
    ASSERT_EQ(kept.size(), 14 * 24 * 60 + 1);
    put(u"readings.json"_s, arrayOf(dense));

    EXPECT_EQ(m_store.loadReadings(), kept);
    EXPECT_EQ(contents(u"readings.json"_s), arrayOf(kept));
    EXPECT_EQ(m_store.loadReadingsSince(kNow - 60), (QList<SanReading>{kept.end()[-2], kept.last()}));
    EXPECT_EQ(FileHistoryStore(folder(), m_clock).loadReadings(), kept);
    ASSERT_EQ(log.lines().size(), 1) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(log.lines().first().startsWith(u"[SAN-STORE] "_s)) << qPrintable(log.lines().first());
    EXPECT_FALSE(exists(u"readings.json.corrupt"_s));
}

// An alerts file holding more alerts than the program can raise within its retention keeps the
// newest by time up to that limit, in stored order, said once in the log.
TEST_F(FileHistoryStoreTest, AlertsBeyondTheLimitKeepTheNewest)
{
    test::StorageLogCapture log;
    QList<AlertEvent> stored;
    for (qsizetype i = 0; i < FileHistoryStore::kMaxAlerts + 50; ++i)
        stored.append(alert(kNow - 60.0 * double(i))); // newest first
    put(u"alerts.json"_s, arrayOf(stored));

    const QList<AlertEvent> newest = stored.first(FileHistoryStore::kMaxAlerts);
    EXPECT_EQ(m_store.loadAlerts(), newest);
    EXPECT_EQ(FileHistoryStore(folder(), m_clock).loadAlerts(), newest);
    EXPECT_EQ(log.lines().size(), 1) << qPrintable(log.lines().join(u'\n'));
}

// A history file of garbage far larger than any the program writes, even one that opens like a
// list, is not read whole: it loads as empty (or none) after at most a few pieces, and is kept as
// "<name>.corrupt" before the next write replaces it.
TEST_F(FileHistoryStoreTest, OversizedGarbageIsNotReadWholeAndIsKeptAside)
{
    constexpr qint64 kSize = 200LL * 1024 * 1024;
    for (const QString& name : {u"readings.json"_s, u"alerts.json"_s, u"state.json"_s}) {
        SCOPED_TRACE(qPrintable(name));
        put(name, "[");
        ASSERT_TRUE(QFile::resize(path(name), kSize)); // sparse: the rest reads as zeros

        const qint64 before = test::bytesRead();
        ASSERT_GE(before, 0);
        if (name == u"readings.json"_s) {
            EXPECT_TRUE(m_store.loadReadings().isEmpty());
            EXPECT_TRUE(m_store.loadReadingsSince(kNow - kDay).isEmpty());
        } else if (name == u"alerts.json"_s) {
            EXPECT_TRUE(m_store.loadAlerts().isEmpty());
        } else {
            EXPECT_FALSE(m_store.loadCurrentValue());
        }
        EXPECT_LT(test::bytesRead() - before, 8 * 1024 * 1024);

        if (name == u"readings.json"_s)
            m_store.appendReading(reading(kNow));
        else if (name == u"alerts.json"_s)
            m_store.appendAlert(alert(kNow));
        else
            m_store.saveCurrentValue(12);
        EXPECT_EQ(QFileInfo(path(name + u".corrupt"_s)).size(), kSize);
        EXPECT_LT(QFileInfo(path(name)).size(), 1024);
        QFile::remove(path(name + u".corrupt"_s));
    }
    EXPECT_EQ(m_store.loadReadings(), QList<SanReading>{reading(kNow)});
    EXPECT_EQ(m_store.loadAlerts(), QList<AlertEvent>{alert(kNow)});
    EXPECT_EQ(m_store.loadCurrentValue(), 12.0);
}
