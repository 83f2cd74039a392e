// Kills a writer process at random moments and checks that what it leaves on disk is always a
// complete old or new state: the key-value batch and the JSON files are never seen half-written.
#include "core/SanReading.h"
#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/linux/SqliteKeyValueStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Must match the writer's keys and time base.
const QString kKeys[] = {u"crash.a"_s, u"crash.b"_s, u"crash.c"_s, u"crash.d"_s, u"crash.e"_s, u"crash.f"_s};
constexpr double kBaseTime = 1765890000.0;
// The writer reports each committed batch and each saved reading; one reading follows 40 batches.
constexpr int kReportsPerReading = 41;
// A busy machine may take long to start the writer; the deadline only ends a hung run.
constexpr int kReportDeadlineMs = 120000;

// Reads `count` progress lines from the writer; false when it stopped or the deadline passed.
bool awaitReports(QProcess& writer, int count, const QDeadlineTimer& deadline)
{
    while (count > 0) {
        while (count > 0 && writer.canReadLine()) {
            writer.readLine();
            --count;
        }
        if (count == 0)
            break;
        if (writer.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        writer.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

struct Seen
{
    qint64 counter = 0;
    qsizetype readings = 0;
    double lastReading = 0;
    double currentValue = 0;
};

// Checks one post-mortem state against the previous one and fills in the new state.
void inspect(const QString& folder, const Seen& before, Seen& now)
{
    now = before;
    {
        SqliteKeyValueStore kv(folder + u"/kv.sqlite3"_s);
        EXPECT_TRUE(kv.isPersistent());
        const auto first = kv.integer(kKeys[0]);
        for (const QString& key : kKeys)
            EXPECT_EQ(kv.integer(key), first) << "batch torn at " << qPrintable(key);
        now.counter = first.value_or(0);
        EXPECT_GE(now.counter, before.counter);
    }

    if (const auto bytes = AtomicFile::read(folder + u"/readings.json"_s)) {
        const auto array = StrictJson::parseArray(*bytes);
        EXPECT_TRUE(array) << "readings.json does not decode (" << bytes->size() << " bytes)";
        double previous = -1;
        for (const QJsonValue& v : array.value_or(QJsonArray{})) {
            const auto r = SanReading::fromJson(v);
            ASSERT_TRUE(r);
            EXPECT_GT(r->timestamp, previous);
            previous = r->timestamp;
        }
        now.readings = array.value_or(QJsonArray{}).size();
        now.lastReading = previous;
        EXPECT_GE(now.readings, before.readings);
        EXPECT_GE(now.lastReading, before.lastReading);
        // A reading is appended only after its counter is committed.
        EXPECT_LE(now.lastReading, kBaseTime + static_cast<double>(now.counter));
    }

    if (const auto bytes = AtomicFile::read(folder + u"/state.json"_s)) {
        const auto state = StrictJson::parseObject(*bytes);
        ASSERT_TRUE(state) << "state.json does not decode";
        const auto value = StrictJson::number(*state, u"currentValue");
        ASSERT_TRUE(value);
        now.currentValue = *value;
        EXPECT_GE(now.currentValue, before.currentValue);
        EXPECT_LE(now.currentValue, static_cast<double>(now.counter));
    }

    const QStringList aside = QDir(folder).entryList({u"*.corrupt*"_s}, QDir::Files);
    EXPECT_TRUE(aside.isEmpty()) << qPrintable(aside.join(u' '));
}

// However often the writer is killed mid-work, every batch is whole, both files decode, and
// values only move forward. Each kill waits for the writer's first committed batch and then lands
// at a random point within the next batches and file writes, so every round kills a busy writer
// however slow the machine is.
TEST(CrashSafety, KilledWriterLeavesOnlyWholeValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QRandomGenerator rng(20261216);
    Seen seen;
    int roundsWithProgress = 0;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(VELMORA_CRASH_WRITER), {dir.path()}, QIODevice::ReadOnly);
        ASSERT_TRUE(writer.waitForStarted(kReportDeadlineMs));
        const int further = static_cast<int>(rng.bounded(2 * kReportsPerReading));
        const bool busy = awaitReports(writer, 1 + further, QDeadlineTimer(kReportDeadlineMs));
        writer.kill(); // SIGKILL: no handler, no clean-up
        ASSERT_TRUE(writer.waitForFinished(kReportDeadlineMs));
        ASSERT_TRUE(busy) << "the writer reported no progress";
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped on its own";

        Seen after;
        inspect(dir.path(), seen, after);
        if (::testing::Test::HasFatalFailure())
            return;
        if (after.counter > seen.counter)
            ++roundsWithProgress;
        seen = after;
    }
    // Every round committed at least one batch before its kill.
    EXPECT_EQ(roundsWithProgress, kRounds);
    EXPECT_GT(seen.readings, 0);
}

} // namespace
