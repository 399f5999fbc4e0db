// Snapshots: reading and applying transforms, interpolation, equality, hashing and text.
#include "framework/presentation/snapshots/Snapshot.h"

#include <bit>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::Snapshotting {

using Engine::Space;

// Moves position, rotation and scale between transforms and a plain value, and blends, compares,
// hashes and prints that value. Each part is read or written in a coordinate space the caller
// names; a space other than World or Self ends in ThrowSpaceOutOfRange. Comparison comes in two
// kinds: ApproxEquals, which the operators use, allows a tolerance, while Equals is exact and is
// the one GetHashCode matches. Text output goes through FormatNumber.
void ThrowSpaceOutOfRange(std::string_view paramName, Space value) {
    const int raw = static_cast<int>(value);
    if (paramName.empty())
        throw Engine::ArgumentOutOfRangeError(fmt::format(
            "Specified argument was out of the range of valid values.\nActual value was {0}.", raw));
    throw Engine::ArgumentOutOfRangeError(fmt::format(
        "Specified argument was out of the range of valid values. (Parameter '{0}')\nActual value was {1}.",
        paramName, raw));
}

void CheckSpace(Space space, std::string_view paramName) {
    if (space != Space::World && space != Space::Self) ThrowSpaceOutOfRange(paramName, space);
}

Snapshot::Snapshot(const Engine::Transform& transform, Space positionGetSpace, Space rotationGetSpace,
                   Space scaleGetSpace) {
    // All three spaces are checked before the transform is read, so the conditionals below can
    // take anything that is not World as Self.
    CheckSpace(positionGetSpace, "positionGetSpace");
    CheckSpace(rotationGetSpace, "rotationGetSpace");
    CheckSpace(scaleGetSpace, "scaleGetSpace");
    _position = positionGetSpace == Space::World ? transform.position() : transform.localPosition();
    _rotation = rotationGetSpace == Space::World ? transform.rotation() : transform.localRotation();
    _scale = scaleGetSpace == Space::World ? transform.lossyScale() : transform.localScale();
}

Snapshot::Snapshot(const Engine::Transform& transform, Space getSpace, bool getLocalScale)
    : Snapshot(transform, getSpace, getSpace, getLocalScale ? Space::Self : getSpace) {}

Snapshot Snapshot::Lerp(const Snapshot& a, const Snapshot& b, float t) {
    // Clamped once and shared by all three parts, so a t of 1.5 gives the same result as 1 and
    // position, rotation and scale stay in step.
    const float c = Engine::Clamp01(t);
    return {a._position + (b._position - a._position) * c, Engine::Slerp(a._rotation, b._rotation, c),
            a._scale + (b._scale - a._scale) * c};
}

void Snapshot::SetTransform(Engine::Transform& transform, Space setSpace, bool setPosition, bool setRotation,
                            bool setLocalScale) const {
    SetTransform(transform, setPosition, setSpace, setRotation, setSpace, setLocalScale);
}

void Snapshot::SetTransform(Engine::Transform& transform, bool setPosition, Space positionSetSpace,
                            bool setRotation, Space rotationSetSpace, bool setLocalScale) const {
    // A space is checked only inside the step that uses it, so the space of a part whose flag is
    // off is not looked at.
    if (setPosition) SetTransformPosition(transform, positionSetSpace);
    if (setRotation) SetTransformRotation(transform, rotationSetSpace);
    if (setLocalScale) SetTransformLocalScale(transform);
}

void Snapshot::SetTransformPosition(Engine::Transform& transform, Space setSpace) const {
    switch (setSpace) {
        case Space::Self:
            transform.SetLocalPosition(_position);
            return;
        case Space::World:
            transform.SetPosition(_position);
            return;
    }
    // Reached only when no case matched. The empty name selects the message without a parameter.
    ThrowSpaceOutOfRange({}, setSpace);
}

void Snapshot::SetTransformRotation(Engine::Transform& transform, Space setSpace) const {
    switch (setSpace) {
        case Space::Self:
            transform.SetLocalRotation(_rotation);
            return;
        case Space::World:
            transform.SetRotation(_rotation);
            return;
    }
    ThrowSpaceOutOfRange({}, setSpace);
}

void Snapshot::SetTransformLocalScale(Engine::Transform& transform) const {
    transform.SetLocalScale(_scale);
}

namespace {
// Compares the squared distance with 1e-10, the square of 1e-5, which avoids a root. An offset of
// 0.000005 on each axis gives 7.5e-11 and passes; 0.00001 on two axes gives 2e-10 and fails.
bool Near(const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// Equal floats hash alike: the two zeros share one hash.
std::int32_t HashOf(float value) {
    // -0 compares equal to 0 but has its sign bit set, so it is replaced by +0 before the bits are
    // taken. Without this, snapshots that Equals accepts could hash differently.
    if (value == 0) value = 0;
    return std::bit_cast<std::int32_t>(value);
}
// Shifts and products are done unsigned, where overflow wraps instead of being undefined.
std::uint32_t Bits(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}
// The different shifts make the result depend on which component holds which value. The z hash is
// shifted right while still signed, so its sign bit is repeated; casting first would change the
// hash.
std::int32_t HashOf(const Engine::Vector3& v) {
    return static_cast<std::int32_t>(Bits(HashOf(v.x)) ^ (Bits(HashOf(v.y)) << 2) ^
                                     static_cast<std::uint32_t>(HashOf(v.z) >> 2));
}
// Same scheme as for vectors, with w shifted right by one to set it apart from z.
std::int32_t HashOf(const Engine::Quaternion& q) {
    return static_cast<std::int32_t>(Bits(HashOf(q.x)) ^ (Bits(HashOf(q.y)) << 2) ^
                                     static_cast<std::uint32_t>(HashOf(q.z) >> 2) ^
                                     static_cast<std::uint32_t>(HashOf(q.w) >> 1));
}
}  // namespace

bool Snapshot::ApproxEquals(const Snapshot& other) const {
    // For unit quaternions the dot product is the cosine of half the angle between them, so
    // 0.999999 allows a difference of about 0.16 degrees.
    return Near(_position, other._position) && glm::dot(_rotation, other._rotation) > 0.999999f &&
           Near(_scale, other._scale);
}

// No tolerance: a NaN component makes a snapshot unequal even to itself.
bool Snapshot::Equals(const Snapshot& other) const {
    return _position == other._position && _rotation.x == other._rotation.x &&
           _rotation.y == other._rotation.y && _rotation.z == other._rotation.z &&
           _rotation.w == other._rotation.w && _scale == other._scale;
}

std::int32_t Snapshot::GetHashCode() const {
    // Wrapping 32-bit arithmetic: ((P * 397) ^ R) * 397 ^ S.
    std::uint32_t hash = Bits(HashOf(_position));
    // Multiplying before each mix makes the order of the parts count, so swapping the position and
    // scale generally changes the hash.
    hash = (hash * 397u) ^ Bits(HashOf(_rotation));
    hash = (hash * 397u) ^ Bits(HashOf(_scale));
    return static_cast<std::int32_t>(hash);
}

std::string Snapshot::ToString(std::string_view format, const NumberFormatInfo& formatProvider) const {
    // Must be replaced here, because FormatNumber would read an empty format as "G".
    if (format.empty()) format = "F1";
    auto number = [&](float value) { return FormatNumber(value, format, formatProvider); };
    auto vector = [&](const Engine::Vector3& v) {
        return fmt::format("({0}, {1}, {2})", number(v.x), number(v.y), number(v.z));
    };
    const std::string rotation = fmt::format("({0}, {1}, {2}, {3})", number(_rotation.x), number(_rotation.y),
                                             number(_rotation.z), number(_rotation.w));
    // A default snapshot prints as "Snapshot[ P: (0.0, 0.0, 0.0) | R: (0.0, 0.0, 0.0, 1.0) | S:
    // (1.0, 1.0, 1.0) ]", with w last in the rotation.
    return "Snapshot[ P: " + vector(_position) + " | R: " + rotation + " | S: " + vector(_scale) + " ]";
}

void Snapshot::Reflect(Engine::Reflector& r) {
    // The fields are known by these strings, not by the member names.
    r.Field("Position", _position);
    r.Field("Rotation", _rotation);
    r.Field("Scale", _scale);
}

}  // namespace Quillfen::Vessant::Common::Snapshotting
