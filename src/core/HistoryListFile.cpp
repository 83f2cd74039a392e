#include "core/HistoryListFile.h"

#include "core/JsonArrayReader.h"
#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/StorageLog.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>
#include <utility>

namespace velmora {

namespace {

// Status-change times are stamped from a clock that may lag the fine wall clock by a kernel
// tick, and some file systems keep whole seconds (two on FAT). A file changed less than this
// long before we looked at it could change again without its identity moving.
constexpr double kSettleSeconds = 3.0;

// The record that one element's text decodes to; our own writing of a record is read without
// building a JSON document.
template<typename Record>
std::optional<Record> decodeElement(QByteArrayView element)
{
    if (auto record = Record::fromCompactJson(element))
        return record;
    const auto object = StrictJson::parseObject(QByteArray::fromRawData(element.data(), element.size()));
    return object ? Record::fromJson(*object) : std::nullopt;
}

// The one record that `encoded` decodes to on its own, as it would inside the whole array.
template<typename Record>
std::optional<Record> decodeOne(const QByteArray& encoded)
{
    const auto array = StrictJson::parseArray('[' + encoded + ']');
    if (!array || array->size() != 1)
        return std::nullopt;
    return decodeElement<Record>(encoded);
}

// Retention is applied by rewriting the whole file; while nothing is older than this beyond the
// cut-off, a new record is added to the end in place instead (a full 14-day readings file is
// rewritten about once a day rather than every minute).
constexpr double kPruneSlackSeconds = 86400.0;

// The records at or after `from`, in order; the list itself when all of them are.
template<typename Record>
QList<Record> since(const QList<Record>& records, double from)
{
    const auto older = [from](const Record& r) { return !(r.timestamp >= from); };
    if (std::none_of(records.cbegin(), records.cend(), older))
        return records;
    QList<Record> out;
    for (const Record& r : records)
        if (!older(r))
            out.append(r);
    return out;
}

// The smallest of the timestamps; unused while there are none.
double oldestOf(const std::vector<double>& timestamps)
{
    return timestamps.empty() ? 0.0 : *std::min_element(timestamps.cbegin(), timestamps.cend());
}

// Room for a day of readings a minute apart before the table of a full file grows again.
constexpr std::size_t kEntriesSlack = 1500;

} // namespace

template<typename Record>
HistoryListFile<Record>::HistoryListFile(const QString& folder, const QString& fileName,
                                         const HistoryLimits& limits)
    : m_file(folder, fileName), m_limits(limits)
{
}

template<typename Record>
bool HistoryListFile<Record>::settled(const Cache& cache) const
{
    return double(cache.identity.changedNs) / 1e9 + kSettleSeconds < cache.confirmedAt;
}

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::decode(const QString& path, double now, Scan& scan) const
{
    LoadedList<Record> out;
    std::optional<BoundedFile> file = BoundedFile::open(path, AtomicFile::kMaxFileSize);
    if (!file) {
        out.damaged = AtomicFile::existsButUnreadable(path);
        return out;
    }
    scan.read = true;
    qint64 readSoFar = 0;
    // Our own writing of a record is decoded as the reader comes to it, which also tells where
    // it ends.
    std::optional<Record> measured;
    JsonArrayReader reader(
        [&file, &scan, &readSoFar](char* into, qsizetype room) {
            const qsizetype n = file->read(into, room);
            // A file that grows while it is read must still stay within the bound.
            readSoFar += std::max<qsizetype>(n, 0);
            if (readSoFar > AtomicFile::kMaxFileSize)
                return qsizetype(-1);
            if (n > 0 && !scan.thinned)
                scan.digest.append(QByteArrayView(into, n));
            return n;
        },
        kMaxRecordBytes,
        [&measured](QByteArrayView rest) {
            qsizetype length = 0;
            measured = Record::fromCompactJson(rest, &length);
            return measured ? length : 0;
        });
    if (!reader.open()) {
        out.damaged = true;
        return out;
    }
    // Our own layout: "[" at the start, records one comma apart, each exactly as we encode it,
    // "]" at the very end.
    bool ownLayout = reader.position() == 1;
    QByteArray encoded;
    for (;;) {
        QByteArrayView element;
        const JsonArrayReader::Step step = reader.next(element);
        if (step == JsonArrayReader::Step::End) {
            const qsizetype closing = scan.entries.empty() ? 1 : scan.entries.back().end;
            scan.ownLayout = ownLayout && reader.position() == closing + 1;
            break;
        }
        if (step == JsonArrayReader::Step::Truncated) {
            // An append cut short by a power cut: the whole records before it are kept, and the
            // next append writes the file afresh without the unfinished one.
            out.repaired = true;
            qCWarning(lcStorage, "[SAN-STORE] %s ends in an unfinished record; the %lld whole records before it are kept",
                      qUtf8Printable(path), static_cast<long long>(scan.stored));
            break;
        }
        // One unreadable record makes the whole file unreadable.
        std::optional<Record> record;
        if (step == JsonArrayReader::Step::Element)
            record = measured ? std::exchange(measured, std::nullopt) : decodeElement<Record>(element);
        if (!record) {
            out.records.clear();
            out.damaged = true;
            return out;
        }
        ++scan.stored;
        if (!scan.thinned) {
            const qsizetype start = reader.offsetOf(element);
            if (ownLayout) {
                const qsizetype expectedStart = scan.entries.empty() ? 1 : scan.entries.back().end + 1;
                encoded.truncate(0);
                ownLayout = start == expectedStart && record->appendCompactJson(encoded) && encoded == element;
            }
            scan.entries.push_back(Entry{record->timestamp, start + element.size()});
        }
        out.records.append(std::move(*record));
        // Beyond the limits the records are thinned as they come, so that no more than twice
        // the limit is ever held.
        const qsizetype held = out.records.size();
        if (held > m_limits.maxRecords && (!scan.thinned || held >= 2 * m_limits.maxRecords)) {
            scan.thinned = true;
            scan.entries = {};
            thinToLimits(out.records, m_limits, now);
            out.records.reserve(2 * m_limits.maxRecords);
        }
    }
    if (scan.thinned)
        thinToLimits(out.records, m_limits, now);
    return out;
}

template<typename Record>
bool HistoryListFile<Record>::confirmed(const QString& path, double now)
{
    if (!m_cache)
        return false;
    // The identity is taken before the bytes: a change in between shows as a new identity or,
    // within one timestamp tick, as a cache that is not yet settled.
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (identity && *identity == m_cache->identity) {
        if (settled(*m_cache))
            return true;
        // Too young to trust the identity alone: the same bytes still spare the decoding.
        const std::optional<ContentDigest> digest = ContentDigest::ofFile(path);
        if (digest && *digest == m_cache->digest) {
            m_cache->confirmedAt = now;
            return true;
        }
    }
    m_cache.reset();
    return false;
}

template<typename Record>
void HistoryListFile<Record>::keepRecent(Cache& cache, QList<Record> records, double recentFrom)
{
    qsizetype first = 0;
    const qsizetype count = qsizetype(cache.timestamps.size());
    while (first < count && cache.timestamps[std::size_t(first)] < recentFrom)
        ++first;
    cache.recentFrom = recentFrom;
    cache.recentIndex = first;
    // A copy of the recent part alone, so that the older records are not held through it.
    cache.recent = first == 0 ? std::move(records) : records.sliced(first);
}

template<typename Record>
void HistoryListFile<Record>::trimRecent(Cache& cache, double now)
{
    const double recentFrom = now - kRecentSeconds;
    // Once a day is enough: each trim copies what stays.
    if (!(recentFrom - cache.recentFrom > 86400.0))
        return;
    qsizetype first = cache.recentIndex;
    const qsizetype count = qsizetype(cache.timestamps.size());
    while (first < count && cache.timestamps[std::size_t(first)] < recentFrom)
        ++first;
    cache.recent = cache.recent.sliced(first - cache.recentIndex);
    cache.recentIndex = first;
    cache.recentFrom = recentFrom;
}

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::rebuild(const QString& path, double now, double recentFrom)
{
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    m_cache.reset();
    Scan scan;
    LoadedList<Record> loaded = decode(path, now, scan);
    if (scan.thinned && !loaded.damaged) {
        if (!m_thinningLogged) {
            m_thinningLogged = true;
            qCWarning(lcStorage, "[SAN-STORE] %s holds %lld records, more than Velmora ever keeps; the %lld it would "
                                 "have kept stay, the others are dropped",
                      qUtf8Printable(path), static_cast<long long>(scan.stored),
                      static_cast<long long>(loaded.records.size()));
        }
        // Written back at once, so that the next load does not read it all again; only over the
        // file that was read.
        if (identity && FileIdentity::of(path) == identity)
            rewrite(path, loaded, nullptr, -std::numeric_limits<double>::infinity(), now);
        return loaded;
    }
    if (identity && scan.read && !loaded.damaged && !loaded.repaired) {
        Cache cache;
        cache.identity = *identity;
        cache.confirmedAt = now;
        cache.digest = std::move(scan.digest);
        // Sized to the file and a day more, rather than what growing while decoding left.
        cache.timestamps.reserve(scan.entries.size() + kEntriesSlack);
        for (const Entry& e : scan.entries)
            cache.timestamps.push_back(e.timestamp);
        cache.ownLayout = scan.ownLayout;
        cache.oldest = oldestOf(cache.timestamps);
        keepRecent(cache, loaded.records, recentFrom);
        m_cache = std::move(cache);
    }
    return loaded;
}

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::load(double now)
{
    return rebuild(m_file.path(), now, now - kRecentSeconds);
}

template<typename Record>
QList<Record> HistoryListFile<Record>::loadSince(double from, double now)
{
    const QString path = m_file.path();
    if (confirmed(path, now) && !(from < m_cache->recentFrom))
        return since(m_cache->recent, from);
    return since(rebuild(path, now, std::min(from, now - kRecentSeconds)).records, from);
}

template<typename Record>
bool HistoryListFile<Record>::appendInPlace(const QString& path, const Record& record,
                                            const QByteArray& encodedRecord, double cutoff, double now)
{
    if (!m_cache || !m_cache->ownLayout || record.timestamp < cutoff)
        return false;
    Cache& cache = *m_cache;
    if (!cache.timestamps.empty() && cache.oldest < cutoff - kPruneSlackSeconds)
        return false;
    auto decoded = decodeOne<Record>(encodedRecord);
    if (!decoded)
        return false;
    const QByteArray tail = (cache.timestamps.empty() ? QByteArray() : QByteArrayLiteral(",")) + encodedRecord + ']';
    const qsizetype size = cache.digest.size();
    const qsizetype offset = size - 1; // the closing bracket
    if (!AtomicFile::rewriteTail(path, size, offset, tail, QByteArrayLiteral("]")))
        return false;
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (!identity || !cache.digest.chop(1)) {
        m_cache.reset();
        return true;
    }
    cache.digest.append(tail);
    cache.oldest = cache.timestamps.empty() ? decoded->timestamp : std::min(cache.oldest, decoded->timestamp);
    cache.timestamps.push_back(decoded->timestamp);
    cache.recent.append(std::move(*decoded));
    cache.identity = *identity;
    cache.confirmedAt = now;
    trimRecent(cache, now);
    return true;
}

template<typename Record>
void HistoryListFile<Record>::append(const Record& record, const QByteArray& encodedRecord, double cutoff, double now)
{
    const QString path = m_file.path();
    std::optional<LoadedList<Record>> loaded;
    if (!confirmed(path, now))
        loaded = rebuild(path, now, now - kRecentSeconds);
    if (appendInPlace(path, record, encodedRecord, cutoff, now))
        return;
    if (m_cache && m_cache->ownLayout) {
        if (rewriteCopying(path, record, encodedRecord, cutoff, now))
            return;
        loaded.reset(); // the file changed under us: decoded afresh below
    }
    if (!loaded)
        loaded = rebuild(path, now, now - kRecentSeconds);
    const Appended appended{record, encodedRecord};
    rewrite(path, *loaded, &appended, cutoff, now);
}

template<typename Record>
bool HistoryListFile<Record>::rewriteCopying(const QString& path, const Record& record,
                                             const QByteArray& encodedRecord, double cutoff, double now)
{
    const Cache& old = *m_cache;
    const std::optional<QByteArray> current = AtomicFile::read(path);
    if (!current || ContentDigest::of(*current) != old.digest) {
        m_cache.reset();
        return false;
    }
    // Where each record's text ends, found again rather than kept between rewrites.
    std::vector<qsizetype> ends;
    ends.reserve(old.timestamps.size());
    JsonArrayReader reader(*current);
    QByteArrayView element;
    if (reader.open()) {
        while (reader.next(element) == JsonArrayReader::Step::Element)
            ends.push_back(reader.position());
    }
    if (ends.size() != old.timestamps.size()) {
        m_cache.reset();
        return false;
    }
    // Every record at or after the new `recentFrom` is also at or after the old one, so it is
    // among the decoded records already.
    const double recentFrom = std::max(old.recentFrom, now - kRecentSeconds);
    const qsizetype count = qsizetype(old.timestamps.size());
    qsizetype firstRecent = old.recentIndex;
    while (firstRecent < count && old.timestamps[std::size_t(firstRecent)] < recentFrom)
        ++firstRecent;

    Cache next;
    next.ownLayout = true;
    next.recentFrom = recentFrom;
    next.recentIndex = -1;
    next.timestamps.reserve(old.timestamps.size() + kEntriesSlack);
    QByteArray bytes;
    bytes.reserve(current->size() + encodedRecord.size() + 2);
    bytes.append('[');
    // Runs of kept records are copied as they stand; the commas between them come along.
    for (qsizetype i = 0; i < count;) {
        if (old.timestamps[std::size_t(i)] < cutoff) {
            ++i;
            continue;
        }
        qsizetype last = i;
        while (last + 1 < count && !(old.timestamps[std::size_t(last + 1)] < cutoff))
            ++last;
        const qsizetype from = i == 0 ? 1 : ends[std::size_t(i - 1)] + 1;
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(current->constData() + from, ends[std::size_t(last)] - from);
        for (qsizetype k = i; k <= last; ++k) {
            if (k >= firstRecent) {
                if (next.recentIndex < 0)
                    next.recentIndex = qsizetype(next.timestamps.size());
                next.recent.append(old.recent[k - old.recentIndex]);
            }
            next.timestamps.push_back(old.timestamps[std::size_t(k)]);
        }
        i = last + 1;
    }
    if (next.recentIndex < 0)
        next.recentIndex = qsizetype(next.timestamps.size());
    const Appended appended{record, encodedRecord};
    keepWritten(path, std::move(bytes), std::move(next), &appended, cutoff, now, true, false);
    return true;
}

template<typename Record>
void HistoryListFile<Record>::rewrite(const QString& path, const LoadedList<Record>& loaded, const Appended* appended,
                                      double cutoff, double now)
{
    Cache next;
    next.ownLayout = true;
    next.recentFrom = now - kRecentSeconds;
    next.recentIndex = -1;
    next.timestamps.reserve(std::size_t(loaded.records.size()) + kEntriesSlack);
    QByteArray bytes;
    const qsizetype recordSize = appended ? appended->encoded.size() : 100;
    bytes.reserve(loaded.records.size() * (recordSize + 8) + recordSize + 2);
    bytes.append('[');
    // Written from the decoded records (parsed numbers are always finite) rather than through
    // QJsonDocument, which costs several times more on a full 14-day file.
    for (const Record& r : loaded.records) {
        if (r.timestamp < cutoff)
            continue;
        if (bytes.size() > 1)
            bytes.append(',');
        if (!r.appendCompactJson(bytes))
            return;
        if (next.recentIndex < 0 && !(r.timestamp < next.recentFrom))
            next.recentIndex = qsizetype(next.timestamps.size());
        if (next.recentIndex >= 0)
            next.recent.append(r);
        next.timestamps.push_back(r.timestamp);
    }
    if (next.recentIndex < 0)
        next.recentIndex = qsizetype(next.timestamps.size());
    // Records written in another layout are not kept: what is kept must be what a fresh
    // decoding of the new file would give.
    keepWritten(path, std::move(bytes), std::move(next), appended, cutoff, now, loaded.records.isEmpty(),
                loaded.damaged);
}

template<typename Record>
void HistoryListFile<Record>::keepWritten(const QString& path, QByteArray&& bytes, Cache&& next,
                                          const Appended* appended, double cutoff, double now, bool cacheable,
                                          bool damaged)
{
    if (appended && appended->record.timestamp >= cutoff) {
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(appended->encoded);
        // What is kept must be what a fresh decoding would give, so the new record is taken
        // back from its own text.
        auto decoded = cacheable ? decodeOne<Record>(appended->encoded) : std::nullopt;
        if (decoded) {
            next.timestamps.push_back(decoded->timestamp);
            next.recent.append(std::move(*decoded));
        } else {
            cacheable = false;
        }
    }
    bytes.append(']');

    // What cannot be kept aside is not overwritten either.
    if (damaged && !AtomicFile::moveAside(path))
        return;
    const bool written = m_file.write(path, bytes);
    // `now` was taken before the write, so the new file counts as unsettled until confirmed.
    const std::optional<FileIdentity> identity = written ? FileIdentity::of(path) : std::nullopt;
    if (!identity || !cacheable) {
        m_cache.reset();
        return;
    }
    next.identity = *identity;
    next.confirmedAt = now;
    next.digest = ContentDigest::of(bytes);
    next.oldest = oldestOf(next.timestamps);
    m_cache = std::move(next);
}

template class HistoryListFile<SanReading>;
template class HistoryListFile<AlertEvent>;

} // namespace velmora
