#include "core/HistoryListFile.h"

#include "core/StrictJson.h"
#include "platform/AtomicFile.h"

#include <QJsonArray>

namespace velmora {

namespace {

// Status-change times are stamped from a clock that may lag the fine wall clock by a kernel
// tick, and some file systems keep whole seconds (two on FAT). A file changed less than this
// long before we looked at it could change again without its identity moving.
constexpr double kSettleSeconds = 3.0;

// The one record that `encoded` decodes to on its own, as it would inside the whole array.
template<typename Record>
std::optional<Record> decodeOne(const QByteArray& encoded)
{
    const auto array = StrictJson::parseArray('[' + encoded + ']');
    if (!array || array->size() != 1)
        return std::nullopt;
    return Record::fromJson(array->at(0));
}

} // namespace

template<typename Record>
HistoryListFile<Record>::HistoryListFile(const QString& folder, const QString& fileName)
    : m_file(folder, fileName)
{
}

template<typename Record>
bool HistoryListFile<Record>::settled(const Cache& cache) const
{
    return double(cache.identity.changedNs) / 1e9 + kSettleSeconds < cache.confirmedAt;
}

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::decode(const QString& path, const std::optional<QByteArray>& bytes) const
{
    LoadedList<Record> out;
    if (!bytes) {
        out.damaged = AtomicFile::existsButUnreadable(path);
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

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::load(double now)
{
    return load(m_file.path(), now);
}

template<typename Record>
LoadedList<Record> HistoryListFile<Record>::load(const QString& path, double now)
{
    // The identity is taken before the bytes: a change in between shows as a new identity or,
    // within one timestamp tick, as a cache that is not yet settled.
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    std::optional<QByteArray> bytes;
    if (m_cache && identity && *identity == m_cache->identity) {
        if (settled(*m_cache))
            return {m_cache->records, false};
        // Too young to trust the identity alone: the same bytes still spare the decoding.
        bytes = AtomicFile::read(path);
        if (bytes && *bytes == m_cache->bytes) {
            m_cache->confirmedAt = now;
            return {m_cache->records, false};
        }
    } else {
        bytes = AtomicFile::read(path);
    }

    m_cache.reset();
    LoadedList<Record> loaded = decode(path, bytes);
    if (identity && bytes && !loaded.damaged)
        m_cache = Cache{*identity, now, std::move(*bytes), loaded.records, std::nullopt};
    return loaded;
}

template<typename Record>
bool HistoryListFile<Record>::ownLayout(Cache& cache) const
{
    if (cache.ends)
        return true;
    // A file in another layout (spaces, other number forms) is decoded right but cannot be
    // copied piecewise; finding out costs one encoding, once per file we did not write.
    QByteArray text;
    text.reserve(cache.bytes.size());
    std::vector<qsizetype> ends;
    ends.reserve(std::size_t(cache.records.size()));
    text.append('[');
    for (const Record& r : cache.records) {
        if (text.size() > 1)
            text.append(',');
        if (!r.appendCompactJson(text))
            return false;
        ends.push_back(text.size());
    }
    text.append(']');
    if (text != cache.bytes)
        return false;
    cache.ends = std::move(ends);
    return true;
}

template<typename Record>
void HistoryListFile<Record>::append(const Record& record, const QByteArray& encodedRecord, double cutoff, double now)
{
    const QString path = m_file.path();
    const LoadedList<Record> loaded = load(path, now);
    // After a load the cache, when there is one, holds exactly `loaded.records`.
    const bool copyText = m_cache && ownLayout(*m_cache);

    QByteArray bytes;
    bytes.reserve((copyText ? m_cache->bytes.size() : loaded.records.size() * (encodedRecord.size() + 8))
                  + encodedRecord.size() + 2);
    std::vector<qsizetype> ends;
    ends.reserve(std::size_t(loaded.records.size()) + 1);
    QList<Record> kept;
    kept.reserve(loaded.records.size() + 1);
    bytes.append('[');
    if (copyText) {
        // Runs of kept records are copied as they stand; the commas between them come along.
        const Cache& cache = *m_cache;
        const qsizetype count = cache.records.size();
        for (qsizetype i = 0; i < count;) {
            if (cache.records[i].timestamp < cutoff) {
                ++i;
                continue;
            }
            qsizetype last = i;
            while (last + 1 < count && !(cache.records[last + 1].timestamp < cutoff))
                ++last;
            const qsizetype from = i == 0 ? 1 : (*cache.ends)[std::size_t(i - 1)] + 1;
            if (bytes.size() > 1)
                bytes.append(',');
            const qsizetype shift = bytes.size() - from;
            bytes.append(cache.bytes.constData() + from, (*cache.ends)[std::size_t(last)] - from);
            for (qsizetype k = i; k <= last; ++k) {
                ends.push_back((*cache.ends)[std::size_t(k)] + shift);
                kept.append(cache.records[k]);
            }
            i = last + 1;
        }
    } else {
        // Written from the decoded records (parsed numbers are always finite) rather than
        // through QJsonDocument, which costs several times more on a full 14-day file.
        for (const Record& r : loaded.records) {
            if (r.timestamp < cutoff)
                continue;
            if (bytes.size() > 1)
                bytes.append(',');
            if (!r.appendCompactJson(bytes))
                return;
        }
    }
    // What is cached must be what a fresh decoding would give, so the new record is taken
    // back from its own text; records written in another layout are not cached at all.
    bool cacheable = copyText || loaded.records.isEmpty();
    if (record.timestamp >= cutoff) {
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(encodedRecord);
        ends.push_back(bytes.size());
        if (cacheable) {
            if (auto decoded = decodeOne<Record>(encodedRecord))
                kept.append(std::move(*decoded));
            else
                cacheable = false;
        }
    }
    bytes.append(']');

    // What cannot be kept aside is not overwritten either.
    if (loaded.damaged && !AtomicFile::moveAside(path))
        return;
    const bool written = m_file.write(path, bytes);
    // `now` was taken before the write, so the new file counts as unsettled until confirmed.
    const std::optional<FileIdentity> identity = written ? FileIdentity::of(path) : std::nullopt;
    if (identity && cacheable)
        m_cache = Cache{*identity, now, std::move(bytes), std::move(kept), std::move(ends)};
    else
        m_cache.reset();
}

template class HistoryListFile<SanReading>;
template class HistoryListFile<AlertEvent>;

} // namespace velmora
