/*
 * Reads a property of an engine transform, computes a new value and writes it back through the
 * matching setter. The component setters go through WithX, WithY and WithZ so that the other two
 * coordinates survive, and the MoveLocal functions build on them with MoveTowardsZero. The
 * interpolating functions also return the value they wrote. Nothing is remembered between calls,
 * so each interpolation starts from the transform's value at that moment.
 */
#include "framework/core/utility/TransformExtensions.h"

#include <algorithm>

#include "framework/core/utility/NumberExtensions.h"
#include "framework/core/utility/VectorExtensions.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

namespace {
Engine::Vector3 LerpClamped(const Engine::Vector3& current, const Engine::Vector3& target, float t) {
    // Clamping prevents overshoot: from 0 to 10, t = 0.25 gives 2.5, and t = 1.5 gives 10 just as
    // t = 1 does.
    const float c = std::clamp(t, 0.0f, 1.0f);
    return current + c * (target - current);
}
}  // namespace

void SetLocalPosX(Engine::Transform& t, float value) {
    t.SetLocalPosition(WithX(t.localPosition(), value));
}
void SetLocalPosY(Engine::Transform& t, float value) {
    t.SetLocalPosition(WithY(t.localPosition(), value));
}
void SetLocalPosZ(Engine::Transform& t, float value) {
    t.SetLocalPosition(WithZ(t.localPosition(), value));
}
void SetWorldPosX(Engine::Transform& t, float value) {
    t.SetPosition(WithX(t.position(), value));
}
void SetWorldPosY(Engine::Transform& t, float value) {
    t.SetPosition(WithY(t.position(), value));
}
void SetWorldPosZ(Engine::Transform& t, float value) {
    t.SetPosition(WithZ(t.position(), value));
}

void SetPose(Engine::Transform& t, const Pose& pose) {
    t.SetPositionAndRotation(pose.position, pose.rotation);
}
void ResetWorldPosRot(Engine::Transform& t) {
    t.SetPositionAndRotation(Engine::Vectors::zero, Engine::IdentityRotation());
}
void ResetLocalPosRot(Engine::Transform& t) {
    // Relative to the parent, so the object takes on its parent's origin and orientation; scale is
    // not written.
    t.SetLocalPositionAndRotation(Engine::Vectors::zero, Engine::IdentityRotation());
}

void MoveLocalXTowardsZero(Engine::Transform& t, float delta) {
    // An x of -3 with delta 1 becomes -2, and with delta 5 it becomes 0.
    SetLocalPosX(t, MoveTowardsZero(t.localPosition().x, delta));
}
void MoveLocalYTowardsZero(Engine::Transform& t, float delta) {
    SetLocalPosY(t, MoveTowardsZero(t.localPosition().y, delta));
}
void MoveLocalZTowardsZero(Engine::Transform& t, float delta) {
    SetLocalPosZ(t, MoveTowardsZero(t.localPosition().z, delta));
}

Engine::Vector3 LerpPosition(Engine::Transform& t, const Engine::Vector3& target, float amount) {
    // Repeated calls with a fixed amount cover a fraction of the remaining distance: 0 toward 10
    // at 0.5 goes to 5, 7.5, then 8.75.
    const Engine::Vector3 result = LerpClamped(t.position(), target, amount);
    t.SetPosition(result);
    return result;
}
Engine::Vector3 LerpLocalPosition(Engine::Transform& t, const Engine::Vector3& target, float amount) {
    const Engine::Vector3 result = LerpClamped(t.localPosition(), target, amount);
    t.SetLocalPosition(result);
    return result;
}
Engine::Vector3 LerpLocalScale(Engine::Transform& t, const Engine::Vector3& target, float amount) {
    const Engine::Vector3 result = LerpClamped(t.localScale(), target, amount);
    t.SetLocalScale(result);
    return result;
}
Engine::Quaternion SlerpRotation(Engine::Transform& t, const Engine::Quaternion& target, float amount) {
    // The amount reaches Engine::Slerp as given, without the clamping that LerpClamped applies to
    // vectors.
    const Engine::Quaternion result = Engine::Slerp(t.rotation(), target, amount);
    t.SetRotation(result);
    return result;
}
Engine::Quaternion SlerpLocalRotation(Engine::Transform& t, const Engine::Quaternion& target, float amount) {
    const Engine::Quaternion result = Engine::Slerp(t.localRotation(), target, amount);
    t.SetLocalRotation(result);
    return result;
}

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
