// The history store reuses the records it last decoded or wrote; these tests prove that it still
// answers exactly what the files on disk hold, whoever changed them and however.
#include "HistorySamples.h"

#include "core/FileHistoryStore.h"
#include "platform/FileIdentity.h"
#include "platform/AtomicFile.h"
#include "platform/DateHelpers.h"
#include "platform/fake/FakeClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

using velmora::test::kDay;
using velmora::test::reading;

double wallNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes into the existing file (same inode), as an editor that does not replace files would.
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Puts the modification time back to `ns`, as a careful tool or a backup restore would.
void setModified(const QString& path, qint64 ns)
{
    timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = ns / 1'000'000'000;
    times[1].tv_nsec = ns % 1'000'000'000;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Rewrites the file in place, optionally putting its modification time back. A rewrite within
// the same tick of the kernel's timestamp clock as the store's own write leaves even the
// status-change time alone; with `waitForNewStatusTime` the rewrite is repeated until that time
// has moved, which is what a store judging by identity alone relies on.
void rewriteBehindTheStore(const QString& path, const QByteArray& bytes, const FileIdentity& old,
                           bool keepModified, bool waitForNewStatusTime)
{
    for (int tries = 0; tries < 2000; ++tries) {
        if (tries > 0)
            QThread::msleep(1);
        rewriteInPlace(path, bytes);
        if (keepModified)
            setModified(path, old.modifiedNs);
        const std::optional<FileIdentity> now = FileIdentity::of(path);
        ASSERT_TRUE(now);
        if (!waitForNewStatusTime || now->changedNs != old.changedNs)
            break;
    }
    ASSERT_EQ(FileIdentity::of(path)->inode, old.inode);
}

// How a file is changed behind the store's back. Every change keeps the file's size, and the
// two rewrites keep its modification time as well.
enum class Change { replacedSameSizeAndTime, rewrittenInPlaceSameSizeAndTime, removed, corruptedSameSize };

// The store's clock either runs with the machine's (a file written a moment ago is too young to
// be judged by its identity alone, so its bytes are compared) or far ahead of it (every file
// looks long settled, so only its identity is checked).
enum class ClockMode { withWallClock, longAfterWrites };

// After the store has appended and reloaded, the file changes behind its back. The next load
// and the next append must see the change, not the records the store had kept.
TEST(FileHistoryCache, ChangesBehindTheStoresBackAreSeen)
{
    const Change changes[] = {Change::replacedSameSizeAndTime, Change::rewrittenInPlaceSameSizeAndTime,
                              Change::removed, Change::corruptedSameSize};
    for (const ClockMode mode : {ClockMode::withWallClock, ClockMode::longAfterWrites}) {
        for (const Change change : changes) {
            SCOPED_TRACE(testing::Message() << "clock mode " << int(mode) << ", change " << int(change));
            QTemporaryDir dir;
            const QString path = dir.filePath(u"readings.json"_s);
            FakeClock clock(std::floor(wallNow()) + (mode == ClockMode::longAfterWrites ? 3600.0 : 0.0));
            FileHistoryStore store(dir.path(), clock);
            const double t = clock.now();
            store.appendReading(reading(t - 60, 50));
            store.appendReading(reading(t, 60));
            ASSERT_EQ(store.loadReadings().size(), 2);

            const QByteArray before = contents(path);
            const std::optional<FileIdentity> old = FileIdentity::of(path);
            ASSERT_TRUE(old);
            QByteArray edited = before;
            edited.replace("\"value\":60", "\"value\":61");
            ASSERT_EQ(edited.size(), before.size());
            QList<SanReading> expected;

            switch (change) {
            case Change::replacedSameSizeAndTime: {
                const QString other = dir.filePath(u"other.json"_s);
                ASSERT_TRUE(AtomicFile::write(other, edited));
                setModified(other, old->modifiedNs);
                ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
                expected = {reading(t - 60, 50), reading(t, 61)};
                break;
            }
            case Change::rewrittenInPlaceSameSizeAndTime: {
                rewriteBehindTheStore(path, edited, *old, true, mode == ClockMode::longAfterWrites);
                const std::optional<FileIdentity> now = FileIdentity::of(path);
                ASSERT_TRUE(now);
                EXPECT_EQ(now->size, old->size);
                EXPECT_EQ(now->modifiedNs, old->modifiedNs);
                expected = {reading(t - 60, 50), reading(t, 61)};
                break;
            }
            case Change::removed:
                ASSERT_TRUE(QFile::remove(path));
                break;
            case Change::corruptedSameSize: {
                edited[0] = '{';
                rewriteBehindTheStore(path, edited, *old, false, mode == ClockMode::longAfterWrites);
                break;
            }
            }

            EXPECT_EQ(store.loadReadings(), expected);
            EXPECT_EQ(FileHistoryStore(dir.path(), clock).loadReadings(), expected);

            store.appendReading(reading(t + 60, 70));
            expected.append(reading(t + 60, 70));
            EXPECT_EQ(store.loadReadings(), expected);
            EXPECT_EQ(FileHistoryStore(dir.path(), clock).loadReadings(), expected);
            EXPECT_EQ(contents(path + u".corrupt"_s), change == Change::corruptedSameSize ? edited : QByteArray());
        }
    }
}

// A timestamp whose trip through the 2001-based JSON date does not come back exactly: what a
// store returns for it must be what the file holds, not what was handed to the append.
double timestampThatDoesNotRoundTrip(double from)
{
    for (int i = 1; i < 100000; ++i) {
        const double t = from + i * 0.001;
        if (DateHelpers::fromReferenceSeconds(DateHelpers::toReferenceSeconds(t)) != t)
            return t;
    }
    return from; // none found: every date near `from` comes back exactly
}

QList<SanReading> since(const QList<SanReading>& readings, double from)
{
    QList<SanReading> out;
    for (const SanReading& r : readings)
        if (r.timestamp >= from)
            out.append(r);
    return out;
}

using Step = std::function<void(SanHistoryStoring& store, FakeClock& clock, const QString& folder)>;

// One long-lived store and, in a twin folder, a store made afresh for every step (so it decodes
// everything from disk) go through the same steps: files and loads must agree byte for byte
// after each of them. Dates far before and far after today run the store once with files it must
// compare and once with files it judges by their identity alone.
TEST(FileHistoryCache, LongLivedStoreMatchesAFreshStoreAtEveryStep)
{
    const QByteArray foreignLayout =
        R"([ {"timestamp": 5, "value": 50.0, "drainSources": [], "recoverySources": []} ])";
    // Only dates before 1987 lose precision on the way through the 2001-based date.
    const struct
    {
        double base;
        bool lossy;
    } runs[] = {{4.0e8, true}, {3.0e9, false}};
    for (const auto& [base, lossy] : runs) {
        SCOPED_TRACE(testing::Message() << "clock base " << base);
        const double odd = timestampThatDoesNotRoundTrip(base);
        ASSERT_EQ(odd != base, lossy);
        // Appends one reading stamped `offset` seconds from the clock.
        const auto appendAt = [](double offset, double value) -> Step {
            return [offset, value](SanHistoryStoring& s, FakeClock& c, const QString&) {
                s.appendReading(reading(c.now() + offset, value));
            };
        };
        const QList<std::pair<const char*, Step>> steps = {
            {"first append", appendAt(0, 80)},
            {"older record out of order",
             [](SanHistoryStoring& s, FakeClock& c, const QString&) {
                 s.appendReading(reading(c.now() - 3 * kDay, 75, {DrainSource::work}));
             }},
            {"a timestamp that does not round-trip",
             [odd](SanHistoryStoring& s, FakeClock& c, const QString&) {
                 c.set(odd);
                 s.appendReading(reading(odd, 74.25));
             }},
            {"alerts with and without answer",
             [](SanHistoryStoring& s, FakeClock& c, const QString&) {
                 s.appendAlert(AlertEvent{c.now(), AlertEvent::Reason::sanBelow20, std::nullopt});
                 s.appendAlert(AlertEvent{c.now() + 1, AlertEvent::Reason::continuousWork4h,
                                          AlertEvent::Response::snoozed});
             }},
            {"a middle record pruned, the new one kept",
             [](SanHistoryStoring& s, FakeClock& c, const QString&) {
                 c.advance(11.5 * kDay);
                 s.appendReading(reading(c.now(), 60));
             }},
            {"a new record too old to keep", appendAt(-15 * kDay, 1)},
            {"another run of the program appends",
             [](SanHistoryStoring&, FakeClock& c, const QString& folder) {
                 FileHistoryStore(folder, c).appendReading(reading(c.now() + 1, 59));
             }},
            {"appended after the other run", appendAt(2, 58)},
            {"a file in another layout appears",
             [&foreignLayout](SanHistoryStoring&, FakeClock&, const QString& folder) {
                 ASSERT_TRUE(AtomicFile::write(folder + u"/readings.json"_s, foreignLayout));
             }},
            {"appended to the other layout", appendAt(0, 57)},
            {"appended again", appendAt(3, 56)},
            {"everything pruned",
             [](SanHistoryStoring& s, FakeClock& c, const QString&) {
                 c.advance(40 * kDay);
                 s.appendReading(reading(c.now() - 20 * kDay, 1));
                 s.appendAlert(AlertEvent{c.now(), AlertEvent::Reason::sanBelow20, std::nullopt});
             }},
        };

        QTemporaryDir cachedDir;
        QTemporaryDir freshDir;
        FakeClock cachedClock(base);
        FakeClock freshClock(base);
        FileHistoryStore cached(cachedDir.path(), cachedClock);
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            step(cached, cachedClock, cachedDir.path());
            {
                FileHistoryStore fresh(freshDir.path(), freshClock);
                step(fresh, freshClock, freshDir.path());
            }
            for (const QString& file : {u"/readings.json"_s, u"/alerts.json"_s})
                EXPECT_EQ(contents(cachedDir.path() + file), contents(freshDir.path() + file)) << qPrintable(file);
            const FileHistoryStore fresh(freshDir.path(), freshClock);
            // The recent part first, while the long-lived store still answers from what it kept.
            for (const double back : {0.5 * kDay, 2 * kDay, 20 * kDay}) {
                const double from = cachedClock.now() - back;
                EXPECT_EQ(cached.loadReadingsSince(from), since(fresh.loadReadings(), from)) << back << " s back";
            }
            EXPECT_EQ(cached.loadReadings(), fresh.loadReadings());
            EXPECT_EQ(cached.loadAlerts(), fresh.loadAlerts());
        }
        EXPECT_TRUE(QDir(cachedDir.path()).entryList({u"*.corrupt"_s}, QDir::Files).isEmpty());
    }
}

// A full file in the store's own layout: one reading a minute for `days` days up to `end`.
QList<SanReading> writeFullFile(const QString& path, double end, int days)
{
    QList<SanReading> readings;
    QByteArray bytes = "[";
    for (int i = days * 1440; i > 0; --i) {
        const SanReading r = reading(end - 60.0 * i, 40 + i % 60, i % 3 ? QList<DrainSource>{DrainSource::work}
                                                                       : QList<DrainSource>{});
        if (bytes.size() > 1)
            bytes.append(',');
        EXPECT_TRUE(r.appendCompactJson(bytes));
        readings.append(r);
    }
    bytes.append(']');
    EXPECT_TRUE(AtomicFile::write(path, bytes));
    return readings;
}

// The minute tick over three days on a full two-week file: every minute a reading is appended
// and today's are reloaded, as the running program does. Each day the oldest readings leave in
// one rewrite; once the file is replaced by something unreadable, which must be kept aside.
// Nothing appended may be lost or move, and today's readings must be what the file holds.
TEST(FileHistoryCache, MinuteTicksLoseAndReorderNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"readings.json"_s);
    // Whole minutes far from the machine's clock would all look settled; near it, every reload
    // right after an append is checked against the bytes.
    for (const double base : {std::floor(wallNow() / 60) * 60, 2.0e9}) {
        SCOPED_TRACE(base);
        QFile::remove(path);
        QFile::remove(path + u".corrupt"_s);
        FakeClock clock(base);
        QList<SanReading> expected = writeFullFile(path, base, 14);
        FileHistoryStore store(dir.path(), clock);
        const QByteArray garbage = "not a list of readings";
        for (int minute = 1; minute <= 3 * 1440; ++minute) {
            clock.advance(60.0);
            const double now = clock.now();
            if (minute == 2000) {
                ASSERT_TRUE(AtomicFile::write(path, garbage));
                expected.clear();
            }
            const SanReading r = reading(now, 30 + minute % 70, minute % 2 ? QList<DrainSource>{DrainSource::sit}
                                                                          : QList<DrainSource>{});
            store.appendReading(r);
            expected.append(r);
            // `expected` is in time order: what ages out leaves its front, and today is its tail.
            while (!expected.isEmpty() && expected.first().timestamp < now - 14 * kDay)
                expected.removeFirst();
            const double dayStart = now - std::fmod(now, kDay);
            const auto today = std::partition_point(expected.cbegin(), expected.cend(),
                                                    [dayStart](const SanReading& e) { return e.timestamp < dayStart; });
            ASSERT_EQ(store.loadReadingsSince(dayStart), expected.mid(today - expected.cbegin())) << "minute " << minute;
        }
        EXPECT_EQ(FileHistoryStore(dir.path(), clock).loadReadings(), expected);
        EXPECT_EQ(store.loadReadings(), expected);
        EXPECT_EQ(contents(path + u".corrupt"_s), garbage);
    }
}

} // namespace
