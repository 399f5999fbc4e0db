#include "engine/physics/detail/IndexedPairCache.h"

#include <algorithm>

namespace Engine::detail {

namespace {
const std::vector<int> kNoPairs;
}  // namespace

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // A new pair goes to the end of the array; an existing one is returned as it is.
    if (getNumOverlappingPairs() > before) Link(before);
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (!pair) return nullptr;
    const int index = static_cast<int>(pair - getOverlappingPairArrayPtr());
    const int last = getNumOverlappingPairs() - 1;
    Unlink(index);
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // Bullet moves the last pair into the freed place.
    if (index != last) MoveLinks(last, index);
    _links.pop_back();
    return info;
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int index : SortedPairsOf(*proxy)) cleanOverlappingPair(pairs[index], dispatcher);
}

// Bullet's scan walks the array upwards and, after each removal, looks again at the place the last pair
// moved into. Going through the proxy's pairs in ascending order does the same, provided a pair of the
// proxy that moves down from the end (always the highest left) is taken next, at its new place.
void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    const std::vector<int>& sorted = SortedPairsOf(*proxy);
    size_t next = 0, end = sorted.size();
    while (next < end) {
        const int index = sorted[next];
        const int last = getNumOverlappingPairs() - 1;
        const btBroadphasePair& pair = getOverlappingPairArray()[index];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (index != last && sorted[end - 1] == last)
            --end;
        else
            ++next;
    }
    // The proxy is about to be freed, and a new one may take its address.
    _pairsOf.erase(proxy);
}

const std::vector<int>& IndexedPairCache::PairsOf(const btBroadphaseProxy& proxy) const {
    auto found = _pairsOf.find(&proxy);
    return found == _pairsOf.end() ? kNoPairs : found->second;
}

const std::vector<int>& IndexedPairCache::SortedPairsOf(const btBroadphaseProxy& proxy) {
    const std::vector<int>& pairs = PairsOf(proxy);
    _sorted.assign(pairs.begin(), pairs.end());
    std::sort(_sorted.begin(), _sorted.end());
    return _sorted;
}

void IndexedPairCache::Link(int pair) {
    const btBroadphasePair& added = getOverlappingPairArray()[pair];
    Links links{};
    const btBroadphaseProxy* proxies[2] = {added.m_pProxy0, added.m_pProxy1};
    for (int side = 0; side < 2; ++side) {
        std::vector<int>& list = _pairsOf[proxies[side]];
        links.lists[side] = &list;
        links.slots[side] = static_cast<int>(list.size());
        list.push_back(pair);
    }
    _links.push_back(links);
}

// Takes the pair out of its proxies' lists by moving each list's last entry into its place.
void IndexedPairCache::Unlink(int pair) {
    const Links links = _links[static_cast<size_t>(pair)];
    for (int side = 0; side < 2; ++side) {
        std::vector<int>& list = *links.lists[side];
        const int moved = list.back();
        list[static_cast<size_t>(links.slots[side])] = moved;
        list.pop_back();
        if (links.slots[side] == static_cast<int>(list.size())) continue;
        Links& movedLinks = _links[static_cast<size_t>(moved)];
        movedLinks.slots[movedLinks.lists[0] == &list ? 0 : 1] = links.slots[side];
    }
}

void IndexedPairCache::MoveLinks(int from, int to) {
    Links& links = _links[static_cast<size_t>(to)];
    links = _links[static_cast<size_t>(from)];
    for (int side = 0; side < 2; ++side) (*links.lists[side])[static_cast<size_t>(links.slots[side])] = to;
}

}  // namespace Engine::detail
