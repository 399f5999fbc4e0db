// The indexed pair cache, driven side by side with Bullet's own hashed cache through pairs added and removed
// and proxies cleaned and leaving, must keep the very same pair array and free the pairs' algorithms in the
// same order; its per-proxy lists must hold what a scan of the array finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/IndexedPairCache.h"

namespace {

constexpr int kProxies = 40;
constexpr int kHubs = 3;  // proxies with many pairs, as an island under its logs or a wide trigger

// An algorithm that only records its end, so the order in which a cache frees algorithms can be compared.
class RecordingAlgorithm final : public btCollisionAlgorithm {
public:
    RecordingAlgorithm(int id, std::vector<int>& ended) : _id(id), _ended(ended) {}
    ~RecordingAlgorithm() override { _ended.push_back(_id); }
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    int _id;
    std::vector<int>& _ended;
};

// Frees what the test allocated; the cache has already ended the algorithm.
class TestDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void freeCollisionAlgorithm(void* memory) override { ::operator delete(memory); }
};

template <typename Cache>
struct Side {
    Cache cache;
    std::vector<int> ended;

    void Add(btBroadphaseProxy& a, btBroadphaseProxy& b, int id) {
        btBroadphasePair* pair = cache.addOverlappingPair(&a, &b);
        if (pair && !pair->m_algorithm)
            pair->m_algorithm =
                new (::operator new(sizeof(RecordingAlgorithm))) RecordingAlgorithm(id, ended);
    }
};

struct Proxies {
    std::vector<btBroadphaseProxy> all;
    Proxies() : all(kProxies) {
        for (int i = 0; i < kProxies; ++i) {
            all[i].m_uniqueId = i + 1;
            all[i].m_collisionFilterGroup = -1;
            all[i].m_collisionFilterMask = -1;
        }
    }
};

bool SameArray(const btBroadphasePairArray& a, const btBroadphasePairArray& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].m_pProxy0 != b[i].m_pProxy0 || a[i].m_pProxy1 != b[i].m_pProxy1 ||
            (a[i].m_algorithm != nullptr) != (b[i].m_algorithm != nullptr))
            return false;
    return true;
}

std::vector<int> ScanFor(const btBroadphasePairArray& pairs, const btBroadphaseProxy& proxy) {
    std::vector<int> found;
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs[i].m_pProxy0 == &proxy || pairs[i].m_pProxy1 == &proxy) found.push_back(i);
    return found;
}

std::vector<int> Sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

TEST(IndexedPairCacheTest, KeepsThePairArrayAndFreesAlgorithmsExactlyAsBulletsOwnCache) {
    btDefaultCollisionConfiguration configuration;
    TestDispatcher dispatcher(&configuration);
    Proxies proxies;
    Side<btHashedOverlappingPairCache> bullet;
    Side<Engine::detail::IndexedPairCache> indexed;
    std::mt19937 random(7);
    auto pick = [&](bool hub) {
        return hub ? static_cast<int>(random() % kHubs) : static_cast<int>(random() % kProxies);
    };
    int removedProxies = 0, movedPairsOfOneProxy = 0;
    for (int step = 0, id = 0; step < 4000; ++step) {
        const int op = static_cast<int>(random() % 20);
        int a = pick(random() % 2 == 0), b = pick(false);
        if (a == b) continue;
        btBroadphaseProxy& pa = proxies.all[static_cast<size_t>(a)];
        btBroadphaseProxy& pb = proxies.all[static_cast<size_t>(b)];
        if (op < 12) {
            bullet.Add(pa, pb, id);
            indexed.Add(pa, pb, id);
            ++id;
        } else if (op < 16) {
            bullet.cache.removeOverlappingPair(&pa, &pb, &dispatcher);
            indexed.cache.removeOverlappingPair(&pb, &pa, &dispatcher);
        } else if (op < 18) {
            bullet.cache.cleanProxyFromPairs(&pa, &dispatcher);
            indexed.cache.cleanProxyFromPairs(&pa, &dispatcher);
        } else {
            // A proxy leaving whose pairs include the last ones of the array moves them down as it goes.
            const std::vector<int> before = ScanFor(bullet.cache.getOverlappingPairArray(), pa);
            const int last = bullet.cache.getNumOverlappingPairs() - 1;
            movedPairsOfOneProxy += before.size() > 1 && before.back() == last && before.front() != last;
            bullet.cache.removeOverlappingPairsContainingProxy(&pa, &dispatcher);
            indexed.cache.removeOverlappingPairsContainingProxy(&pa, &dispatcher);
            ++removedProxies;
        }
        ASSERT_TRUE(
            SameArray(bullet.cache.getOverlappingPairArray(), indexed.cache.getOverlappingPairArray()))
            << "step " << step;
        ASSERT_EQ(bullet.ended, indexed.ended) << "step " << step;
        for (const btBroadphaseProxy& proxy : proxies.all)
            ASSERT_EQ(ScanFor(indexed.cache.getOverlappingPairArray(), proxy),
                      Sorted(indexed.cache.PairsOf(proxy)))
                << "step " << step << " proxy " << proxy.m_uniqueId;
    }
    // The run covered hubs with many pairs leaving, also with their pairs at the end of the array.
    EXPECT_GT(removedProxies, 100);
    EXPECT_GT(movedPairsOfOneProxy, 10);
    for (btBroadphaseProxy& proxy : proxies.all) {
        bullet.cache.removeOverlappingPairsContainingProxy(&proxy, &dispatcher);
        indexed.cache.removeOverlappingPairsContainingProxy(&proxy, &dispatcher);
    }
    EXPECT_EQ(indexed.cache.getNumOverlappingPairs(), 0);
    EXPECT_EQ(bullet.ended, indexed.ended);
}

}  // namespace
