/*
 * Builds, compares and blends rotations and moves values towards targets, on top of GLM. Angles
 * come in and go out in degrees and are turned into radians only around the trigonometric calls.
 * Euler composes three AngleAxis rotations and EulerAngles reads them back from the matrix, so the
 * two must keep the same axis order. Vectors too short to give a direction yield the identity
 * rotation or a zero angle.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Engine {

namespace {
constexpr float kDegToRad = glm::pi<float>() / 180.f;
constexpr float kRadToDeg = 180.f / glm::pi<float>();

// -30 becomes 330. A tiny negative value plus 360 can round to exactly 360, which the last test
// brings back to 0.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0) wrapped += 360.f;
    if (wrapped >= 360.f) wrapped -= 360.f;
    return wrapped;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return IdentityRotation();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quaternion Euler(const Vector3& degrees) {
    // The rightmost factor acts first.
    return AngleAxis(degrees.y, Vectors::up) * AngleAxis(degrees.x, Vectors::right) *
           AngleAxis(degrees.z, Vectors::forward);
}

Vector3 EulerAngles(const Quaternion& rotation) {
    // For R = Ry * Rx * Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
    // m10 = cos x sin z, m11 = cos x cos z (row, column).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // GLM indexes by column first; this lets the code below follow the row and column formulas.
    auto at = [&](int row, int column) { return m[column][row]; };
    // Rounding can push the value just past 1, where asin returns NaN.
    float sinX = std::clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    // Near x = 90 or 270 degrees cos x vanishes, and with it both arguments of each atan2.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all into y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return IdentityRotation();
    Vector3 z = forward / len;
    Vector3 x = glm::cross(up, z);
    // A zero `up` also ends here, since its cross product is zero too.
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular axis.
        x = glm::cross(std::abs(z.y) < 0.9f ? Vectors::up : Vectors::right, z);
    }
    x = glm::normalize(x);
    Vector3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return IdentityRotation();
    return glm::rotation(from / lf, to / lt);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value is needed because q and -q are the same rotation.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // Angles below about 0.16 degrees count as 0, which makes RotateTowards return its target
    // exactly.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRadToDeg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3.
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float value) { return a == b ? 0.f : Clamp01((value - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test prevents a division by zero when maxDistance is negative.
    if (distance <= maxDistance || distance == 0.f) return target;
    return current + delta / distance * maxDistance;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(from, to) / denominator, -1.f, 1.f)) * kRadToDeg;
}

// From 350 to 10 the raw difference is -340, which becomes 20; -180 becomes 180.
float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta <= -180.f) delta += 360.f;
    return delta;
}

float Clamp01(float value) { return std::clamp(value, 0.f, 1.f); }

bool Approximately(float a, float b) {
    // The tolerance is relative for values above 1 and a fixed 1e-6 below.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.f);
    return m;
}

}  // namespace Engine
