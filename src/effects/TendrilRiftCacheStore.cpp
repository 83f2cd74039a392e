#include "effects/TendrilRiftCacheStore.h"

namespace velmora {

TendrilRiftCacheStore& TendrilRiftCacheStore::shared()
{
    static TendrilRiftCacheStore store;
    return store;
}

const CachedTendrilRift& TendrilRiftCacheStore::rift(quint64 seed)
{
    if (auto found = m_map.find(seed); found != m_map.end())
        return found->second;
    auto inserted = m_map.emplace(seed, CachedTendrilRift::generate(seed)).first;
    m_order.push_back(seed);
    if (m_order.size() > maxEntries) {
        m_map.erase(m_order.front()); // never the entry just made: the limit is above 1
        m_order.pop_front();
    }
    return inserted->second;
}

} // namespace velmora
