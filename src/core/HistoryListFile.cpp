#include "core/HistoryListFile.h"

#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/StorageLog.h"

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

// Retention is applied by rewriting the whole file; while nothing is older than this beyond the
// cut-off, a new record is added to the end in place instead (a full 14-day readings file is
// rewritten about once a day rather than every minute).
constexpr double kPruneSlackSeconds = 86400.0;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks a JSON array one element at a time, so that a long file never becomes one document in
// memory. Each element is handed over as its own text; its decoding is the caller's.
class ArrayScanner
{
public:
    enum class Step { Element, End, Truncated, Invalid };

    explicit ArrayScanner(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    // Reads past the opening bracket.
    bool open()
    {
        // A byte-order mark is allowed before the text, as the JSON parser allows it.
        if (m_size >= 3 && QByteArrayView(m_data, 3) == QByteArrayView("\xEF\xBB\xBF"))
            m_pos = 3;
        skipSpace();
        if (m_pos >= m_size || m_data[m_pos] != '[')
            return false;
        ++m_pos;
        return true;
    }

    // The next element, the end of the array (nothing but space after it), or where it fails:
    // Truncated when the text stops before the array is closed, Invalid otherwise.
    Step next(QByteArrayView& element)
    {
        skipSpace();
        if (m_pos >= m_size)
            return Step::Truncated;
        if (m_count > 0) {
            if (m_data[m_pos] == ']')
                return closed();
            if (m_data[m_pos] != ',')
                return Step::Invalid;
            ++m_pos;
            skipSpace();
            if (m_pos >= m_size)
                return Step::Truncated;
        } else if (m_data[m_pos] == ']') {
            return closed();
        }
        const qsizetype start = m_pos;
        const Step step = skipValue();
        if (step != Step::Element)
            return step;
        element = QByteArrayView(m_data + start, m_pos - start);
        ++m_count;
        return Step::Element;
    }

    // Bytes up to the end of the last whole element.
    qsizetype position() const { return m_pos; }

private:
    void skipSpace()
    {
        while (m_pos < m_size && isSpace(m_data[m_pos]))
            ++m_pos;
    }

    Step closed()
    {
        ++m_pos;
        skipSpace();
        return m_pos == m_size ? Step::End : Step::Invalid;
    }

    // Past one value: brackets and braces are matched outside strings; a scalar runs up to the
    // next separator. Whether the value is well formed is left to the JSON parser.
    Step skipValue()
    {
        const qsizetype start = m_pos;
        int depth = 0;
        bool inString = false;
        for (; m_pos < m_size; ++m_pos) {
            const char c = m_data[m_pos];
            if (inString) {
                if (c == '\\') {
                    ++m_pos; // the escaped character
                } else if (c == '"') {
                    inString = false;
                    if (depth == 0) {
                        ++m_pos;
                        return Step::Element;
                    }
                }
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    return m_pos > start ? Step::Element : Step::Invalid;
                if (--depth == 0) {
                    ++m_pos;
                    return Step::Element;
                }
            } else if (depth == 0 && (c == ',' || isSpace(c))) {
                return m_pos > start ? Step::Element : Step::Invalid;
            }
        }
        return Step::Truncated;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_count = 0;
};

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
    ArrayScanner scanner(*bytes);
    if (!scanner.open()) {
        out.damaged = true;
        return out;
    }
    for (;;) {
        QByteArrayView element;
        const ArrayScanner::Step step = scanner.next(element);
        if (step == ArrayScanner::Step::End)
            return out;
        if (step == ArrayScanner::Step::Truncated) {
            // An append cut short by a power cut: the whole records before it are kept, and the
            // next append writes the file afresh without the unfinished one.
            out.repaired = true;
            qCWarning(lcStorage, "[SAN-STORE] %s ends in an unfinished record; the %lld whole records before it are kept",
                      qUtf8Printable(path), static_cast<long long>(out.records.size()));
            return out;
        }
        // One unreadable record makes the whole file unreadable.
        std::optional<Record> record;
        if (step == ArrayScanner::Step::Element) {
            const auto object = StrictJson::parseObject(QByteArray::fromRawData(element.data(), element.size()));
            if (object)
                record = Record::fromJson(*object);
        }
        if (!record) {
            out.records.clear();
            out.damaged = true;
            return out;
        }
        out.records.append(std::move(*record));
    }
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
    if (identity && bytes && !loaded.damaged && !loaded.repaired)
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
bool HistoryListFile<Record>::appendInPlace(const QString& path, const Record& record,
                                            const QByteArray& encodedRecord, double cutoff, double now)
{
    if (!m_cache || record.timestamp < cutoff || !ownLayout(*m_cache))
        return false;
    Cache& cache = *m_cache;
    const double pruneBefore = cutoff - kPruneSlackSeconds;
    for (const Record& r : cache.records) {
        if (r.timestamp < pruneBefore)
            return false;
    }
    auto decoded = decodeOne<Record>(encodedRecord);
    if (!decoded)
        return false;
    const QByteArray tail = (cache.records.isEmpty() ? QByteArray() : QByteArrayLiteral(",")) + encodedRecord + ']';
    const qsizetype offset = cache.bytes.size() - 1; // the closing bracket
    if (!AtomicFile::rewriteTail(path, cache.bytes.size(), offset, tail, QByteArrayLiteral("]")))
        return false;
    cache.bytes.truncate(offset);
    cache.bytes.append(tail);
    cache.records.append(std::move(*decoded));
    cache.ends->push_back(cache.bytes.size() - 1);
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    if (identity) {
        cache.identity = *identity;
        cache.confirmedAt = now;
    } else {
        m_cache.reset();
    }
    return true;
}

template<typename Record>
void HistoryListFile<Record>::append(const Record& record, const QByteArray& encodedRecord, double cutoff, double now)
{
    const QString path = m_file.path();
    load(path, now);
    if (appendInPlace(path, record, encodedRecord, cutoff, now))
        return;
    rewrite(path, record, encodedRecord, cutoff, now);
}

template<typename Record>
void HistoryListFile<Record>::rewrite(const QString& path, const Record& record, const QByteArray& encodedRecord,
                                      double cutoff, double now)
{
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
