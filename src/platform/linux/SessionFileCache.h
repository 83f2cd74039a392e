#pragma once

#include "platform/FileIdentity.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace velmora {

// What the last read of each browser session file found, kept while the file stays the same
// (device, inode, size, modification and change times): a session of tens of MiB is read once
// per change, not at every sample. Holds only the small result of a read. Any thread.
template <typename Result>
class SessionFileCache final
{
public:
    // The result for the file at `path`: the kept one while the file is unchanged, else what
    // `read(path)` gives, kept in its place. None, unread, when no regular file stands there.
    template <typename Read>
    std::optional<Result> get(const QString& path, Read read)
    {
        // Taken before the read: a change during it shows as a change at the next call.
        const std::optional<FileIdentity> identity = FileIdentity::of(path);
        if (!identity)
            return std::nullopt;
        {
            const QMutexLocker lock(&m_mutex);
            const auto kept = m_entries.constFind(path);
            if (kept != m_entries.cend() && kept->identity == *identity)
                return kept->result;
        }
        std::optional<Result> result = read(path);
        const QMutexLocker lock(&m_mutex);
        // A browser moves to a new session file now and then; the old ones go in one sweep.
        if (m_entries.size() >= kMaxFiles && !m_entries.contains(path))
            m_entries.clear();
        m_entries.insert(path, Entry{*identity, result});
        return result;
    }

private:
    struct Entry
    {
        FileIdentity identity;
        std::optional<Result> result;
    };

    static constexpr qsizetype kMaxFiles = 16;

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace velmora
