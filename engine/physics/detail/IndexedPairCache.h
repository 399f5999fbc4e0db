// Bullet's hashed pair cache, also keeping the pairs of each broadphase proxy. Removing an object from the
// world cleans and then removes its pairs, and Bullet finds them by scanning every pair of the world twice;
// this cache visits only the object's own pairs, in the order of Bullet's scan, so that the pair array,
// the freed algorithms and the released manifolds end up exactly as with Bullet's own cache.
#pragma once

#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace Engine::detail {

class IndexedPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The indices in the pair array of the proxy's pairs, in no set order.
    const std::vector<int>& PairsOf(const btBroadphaseProxy& proxy) const;

private:
    // Where a pair's index stands in the lists of its two proxies (pair.m_pProxy0, pair.m_pProxy1).
    struct Links {
        std::vector<int>* lists[2];
        int slots[2];
    };

    void Link(int pair);
    void Unlink(int pair);
    void MoveLinks(int from, int to);
    // The proxy's pair indices, ascending: the order in which Bullet's scan meets them.
    const std::vector<int>& SortedPairsOf(const btBroadphaseProxy& proxy);

    std::vector<Links> _links;  // by pair index, beside the pair array
    std::unordered_map<const btBroadphaseProxy*, std::vector<int>> _pairsOf;
    std::vector<int> _sorted;  // scratch
};

}  // namespace Engine::detail
