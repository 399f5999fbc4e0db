// A value record of where an object is: a position, a rotation and a scale, each taken in a chosen
// coordinate space (Engine::Space: World or Self, the parent's frame). The record does not remember the
// spaces; the caller keeps track of them. Used as the end points of transform tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/data/Reflector.h"
#include "engine/scene/Transform.h"
#include "framework/presentation/snapshots/NumberFormat.h"

namespace Quillfen::Vessant::Common::Snapshotting {

class Snapshot {
public:
    // The origin, no rotation, unit scale.
    Snapshot() = default;
    Snapshot(const Engine::Vector3& position, const Engine::Quaternion& rotation,
             const Engine::Vector3& scale)
        : _position(position), _rotation(rotation), _scale(scale) {}
    Snapshot(const Snapshot& source) = default;
    Snapshot& operator=(const Snapshot&) = default;
    // Reads the transform: each part in its space. A World scale is the global (lossy) scale. An invalid
    // space raises Engine::ArgumentOutOfRangeError naming the parameter and its value.
    Snapshot(const Engine::Transform& transform, Engine::Space positionGetSpace,
             Engine::Space rotationGetSpace, Engine::Space scaleGetSpace = Engine::Space::Self);
    // Position and rotation in `getSpace`; the scale local when getLocalScale, else in `getSpace` too.
    Snapshot(const Engine::Transform& transform, Engine::Space getSpace, bool getLocalScale = true);

    const Engine::Vector3& Position() const { return _position; }
    const Engine::Quaternion& Rotation() const { return _rotation; }
    const Engine::Vector3& Scale() const { return _scale; }

    // Position and scale a + (b - a) * c, rotation the spherical interpolation at c, with c = t clamped
    // to 0..1.
    static Snapshot Lerp(const Snapshot& a, const Snapshot& b, float t);
    Snapshot LerpTowards(const Snapshot& other, float t) const { return Lerp(*this, other, t); }
    Snapshot WithPosition(const Engine::Vector3& position) const { return {position, _rotation, _scale}; }
    Snapshot WithRotation(const Engine::Quaternion& rotation) const { return {_position, rotation, _scale}; }
    Snapshot WithScale(const Engine::Vector3& scale) const { return {_position, _rotation, scale}; }
    Snapshot Clone() const { return *this; }

    // Position and rotation in `setSpace`.
    void SetTransform(Engine::Transform& transform, Engine::Space setSpace, bool setPosition = true,
                      bool setRotation = true, bool setLocalScale = true) const;
    // In this order: the position, the rotation, the local scale, each only when its flag is set.
    void SetTransform(Engine::Transform& transform, bool setPosition = true,
                      Engine::Space positionSetSpace = Engine::Space::Self, bool setRotation = true,
                      Engine::Space rotationSetSpace = Engine::Space::Self, bool setLocalScale = true) const;
    // Self: the local value, World: the world value. An invalid space raises Engine::ArgumentOutOfRangeError.
    void SetTransformPosition(Engine::Transform& transform, Engine::Space setSpace) const;
    void SetTransformRotation(Engine::Transform& transform, Engine::Space setSpace) const;
    // Always the local scale, also for a scale that was taken as a global scale.
    void SetTransformLocalScale(Engine::Transform& transform) const;

    // Positions and scales closer than 1e-5, rotations whose (signed) dot product is above 0.999999: a
    // rotation and its negation count as different.
    bool ApproxEquals(const Snapshot& other) const;
    // Exact: all ten components equal.
    bool Equals(const Snapshot& other) const;
    // A value of any other type is never equal.
    template <typename U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Snapshot>) bool ApproxEquals(const U&) const {
        return false;
    }
    template <typename U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Snapshot>) bool Equals(const U&) const { return false; }
    // Approximate, as ApproxEquals.
    bool operator==(const Snapshot& other) const { return ApproxEquals(other); }
    bool operator!=(const Snapshot& other) const { return !ApproxEquals(other); }
    // Agrees with Equals: exactly equal snapshots hash alike.
    std::int32_t GetHashCode() const;

    // "Snapshot[ P: (x, y, z) | R: (x, y, z, w) | S: (x, y, z) ]", each component in `format` ("F1"
    // when empty) with the given symbols (the invariant ones by default).
    std::string ToString() const { return ToString({}, NumberFormatInfo::Invariant()); }
    std::string ToString(std::string_view format) const {
        return ToString(format, NumberFormatInfo::Invariant());
    }
    std::string ToString(std::string_view format, const NumberFormatInfo& formatProvider) const;

    void Reflect(Engine::Reflector& r);

private:
    Engine::Vector3 _position{0, 0, 0};
    Engine::Quaternion _rotation{1, 0, 0, 0};
    Engine::Vector3 _scale{1, 1, 1};
};

// Engine::ArgumentOutOfRangeError for a coordinate space that is neither World nor Self; an empty
// parameter name leaves the name out of the message.
[[noreturn]] void ThrowSpaceOutOfRange(std::string_view paramName, Engine::Space value);
// Raises ThrowSpaceOutOfRange unless `space` is World or Self.
void CheckSpace(Engine::Space space, std::string_view paramName);

}  // namespace Quillfen::Vessant::Common::Snapshotting

template <>
struct std::hash<Quillfen::Vessant::Common::Snapshotting::Snapshot> {
    size_t operator()(const Quillfen::Vessant::Common::Snapshotting::Snapshot& s) const {
        return static_cast<size_t>(static_cast<std::uint32_t>(s.GetHashCode()));
    }
};
