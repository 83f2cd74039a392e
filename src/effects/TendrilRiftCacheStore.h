#pragma once

#include "effects/CachedTendrilRift.h"

#include <QtGlobal>

#include <deque>
#include <unordered_map>

namespace velmora {

// Tendril rift geometry by seed, generated on first use. It keeps the 32 most recently inserted
// seeds; a lookup does not refresh an entry. Main thread.
class TendrilRiftCacheStore
{
public:
    static constexpr std::size_t maxEntries = 32;

    static TendrilRiftCacheStore& shared();

    const CachedTendrilRift& rift(quint64 seed);
    std::size_t size() const { return m_map.size(); }
    bool contains(quint64 seed) const { return m_map.count(seed) != 0; }

private:
    std::unordered_map<quint64, CachedTendrilRift> m_map;
    std::deque<quint64> m_order;
};

} // namespace velmora
