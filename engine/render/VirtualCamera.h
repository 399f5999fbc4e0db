// A camera placement the CameraBrain can take over: a priority, a target to follow and a target to look
// at. The live virtual camera is the enabled one on an active object with the highest priority; among
// equals the one activated (or prioritised) last.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class VirtualCamera final : public Behaviour {
public:
    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;

    void Reflect(Reflector& r) override;

    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    Ref<Transform> Follow() const { return m_Follow; }
    void SetFollow(Ref<Transform> target) { m_Follow = std::move(target); }
    Ref<Transform> LookAt() const { return m_LookAt; }
    void SetLookAt(Ref<Transform> target) { m_LookAt = std::move(target); }

    // The live virtual camera, or null.
    static VirtualCamera* Live();
    // Makes this camera the most recent among those of its priority.
    void Prioritize();
    bool IsLive() const { return Live() == this; }

    // Moves this camera's transform: to the follow target plus the FollowOffset offset (damped unless
    // `snap`), then turned toward the look-at target.
    void UpdateState(float deltaTime, bool snap);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t _activation = 0;
};

}  // namespace Engine
