// Virtual camera selection and placement.
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/render/FollowOffset.h"
#include "engine/runtime/Domain.h"
#include "engine/scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(VirtualCamera, Behaviour);
ENGINE_REGISTER_COMPONENT(FollowOffset, Behaviour);

namespace {
struct Registry {
    std::vector<VirtualCamera*> enabled;
    // Grows with each activation and is never reused, so the larger number marks the camera
    // activated later.
    std::uint64_t activations = 0;
};
DomainStatic<Registry> s_registry;

// ln(100): after one damping time 1% of the distance is left.
constexpr float DampingRate = 4.60517f;

float DampAxis(float current, float target, float damping, float deltaTime) {
    // Tested before the time step, so an undamped axis reaches its target even when no time has
    // passed.
    if (damping <= 0) return target;
    if (deltaTime <= 0) return current;
    // Exponential decay makes the result independent of the frame rate. From 0 toward 10 with
    // damping 1, half a second leaves 10% and gives 9; two steps of a quarter second give the same
    // 9, and a full second gives 9.9.
    return current + (target - current) * (1 - std::exp(-DampingRate * deltaTime / damping));
}
}  // namespace

void VirtualCamera::Reflect(Reflector& r) {
    r.Field("m_Priority", m_Priority);
    r.Field("m_Follow", m_Follow);
    r.Field("m_LookAt", m_LookAt);
}

void FollowOffset::Reflect(Reflector& r) {
    r.Field("m_FollowOffset", m_FollowOffset);
    r.Field("m_XDamping", m_XDamping);
    r.Field("m_YDamping", m_YDamping);
    r.Field("m_ZDamping", m_ZDamping);
}

Vector3 FollowOffset::Damp(const Vector3& current, const Vector3& target, float deltaTime) const {
    return {DampAxis(current.x, target.x, m_XDamping, deltaTime),
            DampAxis(current.y, target.y, m_YDamping, deltaTime),
            DampAxis(current.z, target.z, m_ZDamping, deltaTime)};
}

// The highest priority wins, and among equals the latest activation: with priorities 10, 10 and 5,
// the later activated of the two tens is live.
VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : s_registry->enabled) {
        if (!camera->isActiveAndEnabled()) continue;
        if (!best || camera->m_Priority > best->m_Priority ||
            (camera->m_Priority == best->m_Priority && camera->_activation > best->_activation))
            best = camera;
    }
    return best;
}

// Wins only ties: a camera with a higher m_Priority stays live.
void VirtualCamera::Prioritize() {
    _activation = ++s_registry->activations;
}

// Enabling counts as an activation, so a camera switched on takes over from others of equal
// priority.
void VirtualCamera::OnEnable() {
    Prioritize();
    s_registry->enabled.push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(s_registry->enabled, this);
}

// Moves first and turns second, because the look direction starts from the new position. Without a
// follow target the position stays as it is, and without a look target the rotation does.
void VirtualCamera::UpdateState(float deltaTime, bool snap) {
    Transform& own = transform();
    if (m_Follow) {
        auto* body = GetComponent<FollowOffset>();
        const bool useBody = body && body->enabled();
        // The offset is added in world space and does not turn with the target. Without an enabled
        // FollowOffset the camera sits on the target itself, undamped.
        const Vector3 desired = m_Follow->position() + (useBody ? body->m_FollowOffset : Vectors::zero);
        own.SetPosition(snap || !useBody ? desired : body->Damp(own.position(), desired, deltaTime));
    }
    if (m_LookAt) {
        const Vector3 direction = m_LookAt->position() - own.position();
        // When the camera is practically on its look target there is no direction to face, so the
        // last rotation is kept.
        if (glm::length(direction) > 1e-5f) own.SetRotation(LookRotation(direction, Vectors::up));
    }
}

}  // namespace Engine
