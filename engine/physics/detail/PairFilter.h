// Decides in the broadphase which pairs of Bullet objects the narrow phase looks at: layer groups and
// masks, no pairs within one body, trigger pairs only with a body on a side, solid pairs only with a
// dynamic body on a side.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace Engine::detail {

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace Engine::detail
