// Writes without end until killed, for the crash test. Each round commits a run of key-value
// batches (every batch stores one increasing counter under all keys), then appends a reading
// stamped with the last counter and saves that counter as the last SAN. After each committed
// batch it prints "batch <n>" and after each saved reading "reading <n>" on standard output, so
// the test can place its kill by the writer's progress rather than by the clock.
// Usage: crash_writer <folder>
#include "core/FileHistoryStore.h"
#include "platform/fake/FakeClock.h"
#include "platform/linux/SqliteKeyValueStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace velmora;

namespace {

// One line per committed step, flushed at once so the reader sees it before the next step.
void report(const char* what, qint64 n)
{
    std::printf("%s %lld\n", what, static_cast<long long>(n));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: crash_writer <folder>\n");
        return 2;
    }
    const QString folder = args.at(1);
    // Names and time base shared with the test that checks what this leaves behind.
    const QString keys[] = {QStringLiteral("crash.a"), QStringLiteral("crash.b"), QStringLiteral("crash.c"),
                            QStringLiteral("crash.d"), QStringLiteral("crash.e"), QStringLiteral("crash.f")};
    constexpr double kBaseTime = 1765890000.0;
    // Enough batches per reading that kills land in the key-value writes about as often as in
    // the file writes.
    constexpr int kBatchesPerReading = 40;

    SqliteKeyValueStore kv(folder + QStringLiteral("/kv.sqlite3"));
    FakeClock clock(kBaseTime);
    FileHistoryStore history(folder, clock);

    qint64 n = kv.integer(keys[0]).value_or(0);
    for (;;) {
        for (int i = 0; i < kBatchesPerReading; ++i) {
            ++n;
            {
                KeyValueBatch batch(kv);
                for (const QString& key : keys)
                    kv.setInteger(key, n);
            }
            report("batch", n);
        }
        clock.set(kBaseTime + static_cast<double>(n));
        history.appendReading(SanReading{clock.now(), static_cast<double>(n % 101), {}, {}});
        history.saveCurrentValue(static_cast<double>(n));
        report("reading", n);
    }
}
