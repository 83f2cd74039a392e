#include "core/FileHistoryStore.h"

#include "core/InMemoryHistoryStore.h"
#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "platform/ProgramFolder.h"
#include "platform/StorageLog.h"

namespace velmora {

namespace {

constexpr const char* kReadingsFile = "readings.json";
constexpr const char* kAlertsFile = "alerts.json";
constexpr const char* kStateFile = "state.json";

const QString kCurrentValue = QStringLiteral("currentValue");
const QString kLastActiveDate = QStringLiteral("lastActiveDate");

struct LoadedState
{
    FileHistoryStore::StateBlob blob;
    bool damaged = false;
    QByteArray bytes; // as read
};

// An absent or null member is none; any other non-number makes the whole file undecodable.
bool readStateMember(const QJsonObject& o, const QString& key, std::optional<double>& out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    out = StrictJson::number(v);
    return out.has_value();
}

LoadedState loadState(const QString& path)
{
    LoadedState out;
    const auto bytes = AtomicFile::read(path, FileHistoryStore::kMaxStateBytes);
    if (!bytes) {
        out.damaged = AtomicFile::existsButUnreadable(path);
        return out;
    }
    out.bytes = *bytes;
    const auto o = StrictJson::parseObject(*bytes);
    FileHistoryStore::StateBlob blob;
    if (!o || !readStateMember(*o, kCurrentValue, blob.currentValue)
        || !readStateMember(*o, kLastActiveDate, blob.lastActiveDate)) {
        out.damaged = true;
        return out;
    }
    if (blob.lastActiveDate)
        blob.lastActiveDate = DateHelpers::fromReferenceSeconds(*blob.lastActiveDate);
    out.blob = blob;
    return out;
}

} // namespace

FileHistoryStore::FileHistoryStore(const QString& folder, const Clock& clock)
    : m_folder(folder),
      m_clock(clock),
      m_readings(folder, QLatin1String(kReadingsFile),
                 HistoryLimits{kReadingRetentionSeconds, kReadingIntervalSeconds, kMaxReadings}),
      m_alerts(folder, QLatin1String(kAlertsFile), HistoryLimits{kAlertRetentionSeconds, 0.0, kMaxAlerts}),
      m_state(folder, QLatin1String(kStateFile))
{
    ensureDirectory();
    // Only this process writes here (one Velmora per session), so no write is under way.
    m_readings.file().removeStaleTemporaries();
    m_alerts.file().removeStaleTemporaries();
    m_state.removeStaleTemporaries();
}

std::unique_ptr<SanHistoryStoring> FileHistoryStore::makeDefault(const Clock& clock)
{
    if (const auto folder = ProgramFolder::path())
        return std::make_unique<FileHistoryStore>(*folder, clock);
    static bool logged = false;
    if (!logged) {
        logged = true;
        qCWarning(lcStorage, "[SAN-STORE] no home folder found; SAN history is kept in memory for this run");
    }
    return std::make_unique<InMemoryHistoryStore>();
}

void FileHistoryStore::ensureDirectory() const
{
    // Failure shows later as a failed write, which is absorbed.
    ProgramFolder::ensure(m_folder);
}

void FileHistoryStore::logRefusal(const char* fileName)
{
    if (m_refusalLogged)
        return;
    m_refusalLogged = true;
    qCWarning(lcStorage, "[SAN-STORE] a number that is not finite was not written to %s", fileName);
}

template<typename Record>
void FileHistoryStore::append(HistoryListFile<Record>& file, const char* fileName, const Record& record,
                              double retentionSeconds)
{
    // Encoded first: a refused record leaves every file as it was, damaged ones included.
    QByteArray encodedRecord;
    if (!record.appendCompactJson(encodedRecord)) {
        logRefusal(fileName);
        return;
    }
    const double now = m_clock.now();
    file.append(record, encodedRecord, now - retentionSeconds, now);
}

QList<SanReading> FileHistoryStore::loadReadings() const
{
    return m_readings.load(m_clock.now()).records;
}

QList<SanReading> FileHistoryStore::loadReadingsSince(double from) const
{
    return m_readings.loadSince(from, m_clock.now());
}

void FileHistoryStore::appendReading(const SanReading& reading)
{
    append(m_readings, kReadingsFile, reading, kReadingRetentionSeconds);
}

QList<AlertEvent> FileHistoryStore::loadAlerts() const
{
    return m_alerts.load(m_clock.now()).records;
}

void FileHistoryStore::appendAlert(const AlertEvent& alert)
{
    append(m_alerts, kAlertsFile, alert, kAlertRetentionSeconds);
}

std::optional<double> FileHistoryStore::loadCurrentValue() const
{
    return loadState(m_state.path()).blob.currentValue;
}

std::optional<double> FileHistoryStore::loadLastActiveDate() const
{
    return loadState(m_state.path()).blob.lastActiveDate;
}

template<typename Change>
void FileHistoryStore::updateState(Change change, AtomicFile::Sync sync)
{
    const QString path = m_state.path();
    LoadedState loaded = loadState(path);
    change(loaded.blob);

    QJsonObject o;
    if (loaded.blob.currentValue)
        o.insert(kCurrentValue, *loaded.blob.currentValue);
    if (loaded.blob.lastActiveDate)
        o.insert(kLastActiveDate, DateHelpers::toReferenceSeconds(*loaded.blob.lastActiveDate));
    const auto bytes = StrictJson::compact(o);
    if (!bytes) {
        logRefusal(kStateFile);
        return;
    }
    // The same value again (SAN at rest, a repeated save) is not written again, unless it still
    // has to reach the disk.
    const bool mustSync = sync == AtomicFile::Sync::Now && m_stateUnsynced;
    if (!loaded.damaged && *bytes == loaded.bytes && !mustSync)
        return;
    // What cannot be kept aside is not overwritten either.
    if (loaded.damaged && !AtomicFile::moveAside(path))
        return;
    if (m_state.write(path, *bytes, sync))
        m_stateUnsynced = sync == AtomicFile::Sync::Later;
}

void FileHistoryStore::saveCurrentValue(double value)
{
    updateState([value](StateBlob& blob) { blob.currentValue = value; }, AtomicFile::Sync::Later);
}

void FileHistoryStore::saveLastActiveDate(double unixSeconds)
{
    updateState([unixSeconds](StateBlob& blob) { blob.lastActiveDate = unixSeconds; }, AtomicFile::Sync::Now);
}

} // namespace velmora
