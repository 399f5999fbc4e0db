// Vector, quaternion and colour types of the runtime (GLM), with the game-engine conventions:
// +Z forward, +Y up, +X right, Euler angles in degrees applied Z, then X, then Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

namespace Vectors {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vectors

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

// Rotation from Euler angles in degrees: Z first, then X, then Y (all about world axes).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles(q)) == q.
Vector3 EulerAngles(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vectors::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
// Angle in degrees between two directions, in [0, 180].
float Angle(const Vector3& from, const Vector3& to);
// Smallest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float Clamp01(float value);
bool Approximately(float a, float b);

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

}  // namespace Engine
