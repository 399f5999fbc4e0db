// Transform helpers: setting single position components, poses, resets, moving toward zero, and
// interpolation toward a target that also applies the result.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace Quillfen::Vessant::Common::Utility {

// A position and a rotation.
struct Pose {
    Engine::Vector3 position{0, 0, 0};
    Engine::Quaternion rotation{1, 0, 0, 0};
};

namespace Extensions {

void SetLocalPosX(Engine::Transform& transform, float value);
void SetLocalPosY(Engine::Transform& transform, float value);
void SetLocalPosZ(Engine::Transform& transform, float value);
void SetWorldPosX(Engine::Transform& transform, float value);
void SetWorldPosY(Engine::Transform& transform, float value);
void SetWorldPosZ(Engine::Transform& transform, float value);

// World position and rotation from the pose.
void SetPose(Engine::Transform& transform, const Pose& pose);
// Position to zero and rotation to identity, in world (local) space.
void ResetWorldPosRot(Engine::Transform& transform);
void ResetLocalPosRot(Engine::Transform& transform);

// MoveTowardsZero applied to one local position component.
void MoveLocalXTowardsZero(Engine::Transform& transform, float delta);
void MoveLocalYTowardsZero(Engine::Transform& transform, float delta);
void MoveLocalZTowardsZero(Engine::Transform& transform, float delta);

// current + clamp01(t) * (target - current), applied and returned.
Engine::Vector3 LerpPosition(Engine::Transform& transform, const Engine::Vector3& target, float t);
Engine::Vector3 LerpLocalPosition(Engine::Transform& transform, const Engine::Vector3& target, float t);
Engine::Vector3 LerpLocalScale(Engine::Transform& transform, const Engine::Vector3& target, float t);
// Spherical interpolation from the current world (local) rotation toward `target`, applied and returned.
Engine::Quaternion SlerpRotation(Engine::Transform& transform, const Engine::Quaternion& target, float t);
Engine::Quaternion SlerpLocalRotation(Engine::Transform& transform, const Engine::Quaternion& target,
                                      float t);

}  // namespace Extensions

}  // namespace Quillfen::Vessant::Common::Utility
