#pragma once

#include "core/HistoryListFile.h"
#include "core/SanHistoryStoring.h"
#include "platform/StoredFile.h"

#include <QString>

#include <memory>

namespace velmora {

class Clock;

// The history as three JSON files in one folder: "readings.json" (kept 14 days),
// "alerts.json" (kept 30 days) and "state.json" (last SAN and last active date). Every load
// gives what the file holds now and every append or save rewrites its file whole and
// atomically; the two list files keep their recent records decoded for as long as the file on
// disk is provably unchanged (HistoryListFile), which spares the minute tick two full decodings
// without holding two weeks of readings in memory.
// A file that exists but cannot be read or decoded, or is larger than any the program writes,
// is kept as "<name>.corrupt" before it is replaced; a list file holding more records than the
// program keeps is thinned to them when read (HistoryListFile); a record holding a non-finite
// number is refused and the file stays; a name taken by a folder or a pipe is left alone and the
// file kept beside it (StoredFile).
// Saving the current value replaces "state.json" atomically but leaves the sync to disk to the
// save of the last active date that follows it (the minute tick and the quit save both), so the
// pair costs one sync: a killed program loses nothing, a power cut at most the last minute.
class FileHistoryStore final : public SanHistoryStoring
{
public:
    static constexpr double kReadingRetentionSeconds = 14 * 86400.0;
    static constexpr double kAlertRetentionSeconds = 30 * 86400.0;
    // The coordinator records a reading at its minute tick, and another only on a jump of a
    // whole point; twice the ticks of the retention window leave room for the jumps.
    static constexpr double kReadingIntervalSeconds = 60.0;
    static constexpr qsizetype kMaxReadings = 2 * qsizetype(kReadingRetentionSeconds / kReadingIntervalSeconds);
    // Alerts come at ticks, and after one the next waits at least 300 s (an answer's block).
    static constexpr qsizetype kMaxAlerts = qsizetype(kAlertRetentionSeconds / 300.0);
    // "state.json" holds two numbers.
    static constexpr qint64 kMaxStateBytes = 64 * 1024;

    // The content of "state.json"; each member absent until saved.
    struct StateBlob
    {
        std::optional<double> currentValue;
        std::optional<double> lastActiveDate; // seconds since 1970
    };

    // `clock` gives "now" for the retention cut-off and for judging how long ago a file changed
    // (so outside tests it is the machine's wall clock); it must outlive the store. Ensures the
    // folder and removes the temporary files of writes that a kill interrupted.
    FileHistoryStore(const QString& folder, const Clock& clock);

    // The store in the program folder; without a home folder the history is kept in memory for
    // this run, which is said once in the log.
    static std::unique_ptr<SanHistoryStoring> makeDefault(const Clock& clock);

    QString folder() const { return m_folder; }

    QList<SanReading> loadReadings() const override;
    QList<SanReading> loadReadingsSince(double from) const override;
    void appendReading(const SanReading& reading) override;
    QList<AlertEvent> loadAlerts() const override;
    void appendAlert(const AlertEvent& alert) override;
    std::optional<double> loadCurrentValue() const override;
    void saveCurrentValue(double value) override;
    std::optional<double> loadLastActiveDate() const override;
    void saveLastActiveDate(double unixSeconds) override;

private:
    void ensureDirectory() const;
    // Reads the state, lets `change` set one member and writes the whole state back.
    template<typename Change>
    void updateState(Change change, AtomicFile::Sync sync);
    template<typename Record>
    void append(HistoryListFile<Record>& file, const char* fileName, const Record& record, double retentionSeconds);
    void logRefusal(const char* fileName);

    QString m_folder;
    const Clock& m_clock;
    // Loading fills the caches, hence mutable; the files stay the truth.
    mutable HistoryListFile<SanReading> m_readings;
    mutable HistoryListFile<AlertEvent> m_alerts;
    mutable StoredFile m_state;
    // A save of "state.json" has not reached the disk yet.
    bool m_stateUnsynced = false;
    bool m_refusalLogged = false;
};

} // namespace velmora
