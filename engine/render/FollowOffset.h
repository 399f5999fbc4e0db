// The body of a virtual camera that follows its target: the world-space offset from the target and how
// many seconds each axis takes to catch up (0 = at once).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class FollowOffset final : public Behaviour {
public:
    Vector3 m_FollowOffset{0, 0, -10};
    float m_XDamping = 1;
    float m_YDamping = 1;
    float m_ZDamping = 1;

    void Reflect(Reflector& r) override;

    // The position a follower reaches from `current` toward `target` in `deltaTime`: after the damping
    // time of an axis only 1% of that axis's distance is left.
    Vector3 Damp(const Vector3& current, const Vector3& target, float deltaTime) const;
};

}  // namespace Engine
