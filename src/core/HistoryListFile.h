#pragma once

#include "core/AlertEvent.h"
#include "core/FileIdentity.h"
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

// One JSON array file of the history ("readings.json", "alerts.json"). It keeps the records it
// last decoded or wrote, so that the minute tick's append and reload do not decode two weeks of
// readings each time. They are used only while the file is provably the same: the same
// identity on disk and, while that identity is too young to rule out a second change within one
// file-system timestamp tick, the same bytes. Anything else reads and decodes the file afresh,
// so every load still gives what the file holds now.
template<typename Record>
class HistoryListFile final
{
public:
    // `folder` is made before every write.
    HistoryListFile(const QString& folder, const QString& fileName);

    // The file's place: its own path or a stand-in (StoredFile).
    StoredFile& file() { return m_file; }

    // Every stored record in stored order; `now` is wall time in seconds since 1970.
    LoadedList<Record> load(double now);

    // Adds `record` (whose compact JSON is `encodedRecord`) at the end and keeps the records
    // whose timestamp is at or after `cutoff`; a new record older than that is dropped at once.
    // While no stored record is more than a day past the cut-off, the record is written over the
    // file's closing bracket in place; otherwise the kept records are written to a new file that
    // replaces the old one atomically. A damaged file is moved aside first; when that fails,
    // nothing is written.
    void append(const Record& record, const QByteArray& encodedRecord, double cutoff, double now);

private:
    struct Cache
    {
        FileIdentity identity;
        // Wall time taken before `identity` was read and `bytes` were known to be on disk.
        double confirmedAt = 0.0;
        QByteArray bytes;
        QList<Record> records; // exactly what decoding `bytes` gives
        // Offsets just past each record in `bytes`, once `bytes` is known to be our own compact
        // writing of `records`; then an append copies the kept records' text instead of
        // encoding them again.
        std::optional<std::vector<qsizetype>> ends;
    };

    bool appendInPlace(const QString& path, const Record& record, const QByteArray& encodedRecord, double cutoff,
                       double now);
    void rewrite(const QString& path, const Record& record, const QByteArray& encodedRecord, double cutoff,
                 double now);
    bool settled(const Cache& cache) const;
    bool ownLayout(Cache& cache) const;
    LoadedList<Record> load(const QString& path, double now);
    LoadedList<Record> decode(const QString& path, const std::optional<QByteArray>& bytes) const;

    StoredFile m_file;
    std::optional<Cache> m_cache;
};

extern template class HistoryListFile<SanReading>;
extern template class HistoryListFile<AlertEvent>;

} // namespace velmora
