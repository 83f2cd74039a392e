#include "core/FileHistoryStore.h"

#include "core/InMemoryHistoryStore.h"
#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "platform/ProgramFolder.h"
#include "platform/StorageLog.h"

#include <QFileInfo>
#include <QJsonArray>

namespace velmora {

namespace {

constexpr const char* kReadingsFile = "readings.json";
constexpr const char* kAlertsFile = "alerts.json";
constexpr const char* kStateFile = "state.json";

const QString kCurrentValue = QStringLiteral("currentValue");
const QString kLastActiveDate = QStringLiteral("lastActiveDate");

// What a list file held: its records, or `damaged` when it exists but cannot be read or decoded
// (then the list counts as empty and the file must be kept aside before it is replaced).
template<typename Record>
struct LoadedList
{
    QList<Record> records;
    bool damaged = false;
};

// A path where nothing stands reads as missing; anything else we cannot read is damage.
bool existsButUnreadable(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

template<typename Record>
LoadedList<Record> loadList(const QString& path)
{
    LoadedList<Record> out;
    const auto bytes = AtomicFile::read(path);
    if (!bytes) {
        out.damaged = existsButUnreadable(path);
        return out;
    }
    const auto array = StrictJson::parseArray(*bytes);
    if (!array) {
        out.damaged = true;
        return out;
    }
    out.records.reserve(array->size());
    for (const QJsonValue& element : *array) {
        auto record = Record::fromJson(element);
        // One unreadable record makes the whole file unreadable.
        if (!record) {
            out.records.clear();
            out.damaged = true;
            return out;
        }
        out.records.append(std::move(*record));
    }
    return out;
}

struct LoadedState
{
    FileHistoryStore::StateBlob blob;
    bool damaged = false;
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
    const auto bytes = AtomicFile::read(path);
    if (!bytes) {
        out.damaged = existsButUnreadable(path);
        return out;
    }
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
    : m_folder(folder), m_clock(clock)
{
    ensureDirectory();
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

QString FileHistoryStore::filePath(const char* name) const
{
    return m_folder + QLatin1Char('/') + QLatin1String(name);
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
void FileHistoryStore::append(const char* fileName, const Record& record, double retentionSeconds)
{
    // Encoded first: a refused record leaves every file as it was, damaged ones included.
    QByteArray encodedRecord;
    if (!record.appendCompactJson(encodedRecord)) {
        logRefusal(fileName);
        return;
    }
    const QString path = filePath(fileName);
    const LoadedList<Record> loaded = loadList<Record>(path);
    const double cutoff = m_clock.now() - retentionSeconds;

    // Written from the decoded records (parsed numbers are always finite) rather than through
    // QJsonDocument, which costs several times more on a full 14-day file.
    QByteArray bytes;
    bytes.reserve((loaded.records.size() + 1) * (encodedRecord.size() + 8) + 2);
    bytes.append('[');
    bool first = true;
    for (const Record& r : loaded.records) {
        if (r.timestamp < cutoff)
            continue;
        if (!first)
            bytes.append(',');
        first = false;
        if (!r.appendCompactJson(bytes))
            return;
    }
    if (record.timestamp >= cutoff) {
        if (!first)
            bytes.append(',');
        bytes.append(encodedRecord);
    }
    bytes.append(']');

    // What cannot be kept aside is not overwritten either.
    if (loaded.damaged && !AtomicFile::moveAside(path))
        return;
    ensureDirectory();
    AtomicFile::write(path, bytes);
}

QList<SanReading> FileHistoryStore::loadReadings() const
{
    return loadList<SanReading>(filePath(kReadingsFile)).records;
}

void FileHistoryStore::appendReading(const SanReading& reading)
{
    append(kReadingsFile, reading, kReadingRetentionSeconds);
}

QList<AlertEvent> FileHistoryStore::loadAlerts() const
{
    return loadList<AlertEvent>(filePath(kAlertsFile)).records;
}

void FileHistoryStore::appendAlert(const AlertEvent& alert)
{
    append(kAlertsFile, alert, kAlertRetentionSeconds);
}

std::optional<double> FileHistoryStore::loadCurrentValue() const
{
    return loadState(filePath(kStateFile)).blob.currentValue;
}

std::optional<double> FileHistoryStore::loadLastActiveDate() const
{
    return loadState(filePath(kStateFile)).blob.lastActiveDate;
}

template<typename Change>
void FileHistoryStore::updateState(Change change)
{
    const QString path = filePath(kStateFile);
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
    // What cannot be kept aside is not overwritten either.
    if (loaded.damaged && !AtomicFile::moveAside(path))
        return;
    ensureDirectory();
    AtomicFile::write(path, *bytes);
}

void FileHistoryStore::saveCurrentValue(double value)
{
    updateState([value](StateBlob& blob) { blob.currentValue = value; });
}

void FileHistoryStore::saveLastActiveDate(double unixSeconds)
{
    updateState([unixSeconds](StateBlob& blob) { blob.lastActiveDate = unixSeconds; });
}

} // namespace velmora
