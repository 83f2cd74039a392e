#include "effects/SystemRandomSource.h"

#include "effects/SplitMix64Generator.h"

#include <QLoggingCategory>

#include <cerrno>
#include <chrono>
#include <sys/random.h>

namespace velmora {

Q_LOGGING_CATEGORY(lcEffectsRandom, "velmora.effects.random")

quint64 SystemRandomSource::next()
{
    if (m_used >= m_buffer.size())
        refill();
    return m_buffer[m_used++];
}

SystemRandomSource& SystemRandomSource::forThisThread()
{
    thread_local SystemRandomSource source;
    return source;
}

void SystemRandomSource::refill()
{
    auto* bytes = reinterpret_cast<unsigned char*>(m_buffer.data());
    const std::size_t total = sizeof(m_buffer);
    std::size_t filled = 0;
    while (filled < total) {
        const ssize_t got = getrandom(bytes + filled, total - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (filled < total) {
        // Without the kernel's bytes the effects still need variety, not secrecy: fill the rest
        // from a generator seeded by the time and this source's address.
        if (m_fallbackState == 0) {
            qCWarning(lcEffectsRandom) << "kernel random bytes unavailable; effects use a time-seeded generator";
            m_fallbackState = static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              reinterpret_cast<quintptr>(this);
        }
        SplitMix64Generator fallback(m_fallbackState);
        for (std::size_t i = filled / sizeof(quint64); i < m_buffer.size(); ++i)
            m_buffer[i] = fallback.next();
        m_fallbackState = fallback.state;
    }
    m_used = 0;
}

} // namespace velmora
