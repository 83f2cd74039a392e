#pragma once

#include "core/AlertEvent.h"
#include "core/ContentDigest.h"
#include "core/HistoryLimits.h"
#include "platform/FileIdentity.h"
#include "core/SanReading.h"
#include "platform/StoredFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

// What a list file held: its records, or `damaged` when it exists but cannot be read or decoded
// (then the list counts as empty and the file must be kept aside before it is replaced).
template<typename Record>
struct LoadedList
{
    QList<Record> records;
    bool damaged = false;
    // The file stopped inside a record (an append cut short): `records` holds the whole ones.
    bool repaired = false;
};

// One JSON array file of the history ("readings.json", "alerts.json"). It keeps what it needs to
// add a record and to answer for the recent records without decoding the file again: each
// record's timestamp, the records of the last day or two decoded, and a digest of the bytes. All
// of it is used only while the file is provably the same: the same
// identity on disk and, while that identity is too young to rule out a second change within one
// file-system timestamp tick, the same digest. Anything else reads and decodes the file afresh,
// so every load still gives what the file holds now. Two weeks of readings are never kept
// decoded: a load of every record decodes the file and hands the records over.
// The file is read a piece at a time. One that holds more records than the program ever writes
// (its limits) is thinned as it is read to what the program would have kept, and that is
// written back at once in place of the file, said once in the log. A file larger than
// AtomicFile's bound, or with a record longer than any the program writes, is damaged.
template<typename Record>
class HistoryListFile final
{
public:
    // Records this recent stay decoded between loads (a day's start is at most 25 hours back).
    static constexpr double kRecentSeconds = 26 * 3600.0;
    // Many times the longest record the program writes.
    static constexpr qsizetype kMaxRecordBytes = 1024;

    // `folder` is made before every write.
    HistoryListFile(const QString& folder, const QString& fileName, const HistoryLimits& limits);

    // The file's place: its own path or a stand-in (StoredFile).
    StoredFile& file() { return m_file; }

    // Every stored record in stored order; `now` is wall time in seconds since 1970.
    LoadedList<Record> load(double now);

    // The stored records whose timestamp is at or after `from`, in stored order: what load()
    // gives, less the older records, and without decoding the file while it is unchanged.
    QList<Record> loadSince(double from, double now);

    // Adds `record` (whose compact JSON is `encodedRecord`) at the end and keeps the records
    // whose timestamp is at or after `cutoff`; a new record older than that is dropped at once.
    // While no stored record is more than a day past the cut-off, the record is written over the
    // file's closing bracket in place; otherwise the kept records are written to a new file that
    // replaces the old one atomically. A damaged file is moved aside first; when that fails,
    // nothing is written.
    void append(const Record& record, const QByteArray& encodedRecord, double cutoff, double now);

private:
    // Where a decoding found each record.
    struct Entry
    {
        double timestamp = 0.0;
        qsizetype end = 0; // offset just past the record's text
    };

    struct Cache
    {
        FileIdentity identity;
        // Wall time taken before `identity` was read and `digest` was known to match the disk.
        double confirmedAt = 0.0;
        ContentDigest digest;
        std::vector<double> timestamps; // of each stored record, in stored order
        // The file is our own compact writing of its records: kept records' text is copied
        // instead of encoded again, and a new record can be written over the closing bracket.
        bool ownLayout = false;
        double oldest = 0.0; // the smallest timestamp (unused while there is no record)
        // Every record at or after `recentFrom` is at `recentIndex` or later; `recent` holds the
        // records from `recentIndex` on, decoded.
        double recentFrom = 0.0;
        qsizetype recentIndex = 0;
        QList<Record> recent;
    };

    // What a full decoding found besides the records.
    struct Scan
    {
        std::vector<Entry> entries; // none once thinned
        bool ownLayout = false;
        ContentDigest digest; // of the bytes read, until thinned
        bool read = false; // the file could be opened
        qsizetype stored = 0; // records decoded
        bool thinned = false; // more than the limits allow: `entries` and `digest` are not kept
    };

    // A record to add to a file that is written afresh.
    struct Appended
    {
        const Record& record;
        const QByteArray& encoded;
    };

    // Whether the cache still describes the file; drops it otherwise.
    bool confirmed(const QString& path, double now);
    // Reads and decodes the whole file, and caches it when it is sound; a file beyond the limits
    // is replaced by its thinned records.
    LoadedList<Record> rebuild(const QString& path, double now, double recentFrom);
    // Writes the record over the closing bracket; false when that cannot be done.
    bool appendInPlace(const QString& path, const Record& record, const QByteArray& encodedRecord, double cutoff,
                       double now);
    // Writes a new file from the kept records' text in our own layout; false, with the cache
    // dropped, when the file no longer matches it.
    bool rewriteCopying(const QString& path, const Record& record, const QByteArray& encodedRecord, double cutoff,
                        double now);
    // Writes a new file from decoded records, with `appended` (when given) at the end.
    void rewrite(const QString& path, const LoadedList<Record>& loaded, const Appended* appended, double cutoff,
                 double now);
    // Adds `appended` (when given) to `bytes` and the kept records' `cache`, writes the file,
    // and keeps the cache when it is `cacheable` and the write went through. A `damaged` file is
    // moved aside first.
    void keepWritten(const QString& path, QByteArray&& bytes, Cache&& cache, const Appended* appended, double cutoff,
                     double now, bool cacheable, bool damaged);
    // The decoded records from the first at or after `recentFrom` on, taken from all of them.
    static void keepRecent(Cache& cache, QList<Record> records, double recentFrom);
    // Lets go of decoded records that have fallen a day behind the recent window.
    static void trimRecent(Cache& cache, double now);
    bool settled(const Cache& cache) const;
    LoadedList<Record> decode(const QString& path, double now, Scan& scan) const;

    StoredFile m_file;
    HistoryLimits m_limits;
    bool m_thinningLogged = false;
    std::optional<Cache> m_cache;
};

extern template class HistoryListFile<SanReading>;
extern template class HistoryListFile<AlertEvent>;

} // namespace velmora
