// Start values, end values and the applied pose of each transform tween kind.
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Random.h"

namespace Engine {

namespace {

// Implements the transform tweens as pairs of steps: Startup reads the current pose and works out
// the end value, and ApplyProgress turns eased progress into a pose and writes it. Constructors
// only keep the request, so a tween begins from wherever the transform is when Startup runs, and
// Startup has to come before ApplyProgress for the kinds that define it. The blendable move has no
// Startup and adds increments to the live position instead. Eased progress may leave [0, 1] with
// the Back and Elastic curves, so most kinds extrapolate rather than clamp. Each tween holds a
// reference to its transform, which must outlive it.
constexpr float kPi = 3.14159265358979f;

Vector3 ReadVector(const Transform& transform, TransformProperty property) {
    switch (property) {
        case TransformProperty::Position:
            return transform.position();
        case TransformProperty::LocalPosition:
            return transform.localPosition();
        case TransformProperty::LocalScale:
            return transform.localScale();
        case TransformProperty::LocalEulerAngles:
            return transform.localEulerAngles();
    }
    return {};
}

void WriteVector(Transform& transform, TransformProperty property, const Vector3& value) {
    switch (property) {
        case TransformProperty::Position:
            transform.SetPosition(value);
            break;
        case TransformProperty::LocalPosition:
            transform.SetLocalPosition(value);
            break;
        case TransformProperty::LocalScale:
            transform.SetLocalScale(value);
            break;
        case TransformProperty::LocalEulerAngles:
            transform.SetLocalEulerAngles(value);
            break;
    }
}

// Returns the end itself at progress 1, because adding the scaled difference to the start can miss
// it by a rounding error. Progress beyond 1 extrapolates past the end.
Vector3 Mix(const Vector3& from, const Vector3& to, float t) {
    if (t == 1) return to;
    return from + (to - from) * t;
}

Vector3 Rounded(const Vector3& v, bool snapping) {
    return snapping ? glm::round(v) : v;
}

// Swings over the whole tween: vibrato is per second, and there are always at least two.
int SwingCount(int vibrato, double duration) {
    // Rounds to the nearest whole swing: 10 per second over 0.5 s gives 5, while 1 per second over
    // 0.3 s rounds to 0 and is raised to 2. Shakes need the minimum, since one swing would leave
    // no point between the two zero ends.
    return std::max(2, static_cast<int>(std::lround(vibrato * duration)));
}

// A rotation or vector property keeps its start in the form it is applied in.
bool IsRotation(TransformProperty property) {
    return property == TransformProperty::LocalEulerAngles;
}

void ApplyOffset(Transform& transform, TransformProperty property, const Vector3& startVector,
                 const Quaternion& startRotation, const Vector3& offset) {
    // The rotation offset is multiplied on the right, so it turns about the axes of the starting
    // orientation. Using the stored quaternion avoids adding angles to Euler values.
    if (IsRotation(property))
        transform.SetLocalRotation(startRotation * Euler(offset));
    else
        WriteVector(transform, property, startVector + offset);
}

}  // namespace

// ---- Vector properties ----

VectorPropertyTween::VectorPropertyTween(Transform& transform, TransformProperty property, Vector3 end,
                                         float duration, int axis)
    : Tween(duration), _transform(transform), _property(property), _endValue(end), _axis(axis) {
    SetSubject(transform);
    SetTarget(&transform);
}

void VectorPropertyTween::Startup() {
    _start = ReadVector(_transform, _property);
    // Copying the start first leaves axes that are not tweened with no difference, so they add
    // nothing to Distance. With start (1, 2, 3), axis 1 and a relative value of 5, the end is (1,
    // 7, 3).
    _end = _start;
    for (int i = 0; i < 3; ++i)
        if (_axis < 0 || _axis == i) _end[i] = relative() ? _start[i] + _endValue[i] : _endValue[i];
}

void VectorPropertyTween::ApplyProgress(float eased) {
    // Rounding comes before the other axes are read back, so snapping affects only the tweened
    // axis.
    Vector3 value = Rounded(Mix(_start, _end, eased), snapping());
    if (_axis >= 0) {
        // Only the tweened axis is written: the others may be moved by something else meanwhile.
        Vector3 current = ReadVector(_transform, _property);
        current[_axis] = value[_axis];
        value = current;
    }
    WriteVector(_transform, _property, value);
}

// ---- Rotations ----

EulerRotationTween::EulerRotationTween(Transform& transform, bool local, Vector3 endDegrees, float duration)
    : Tween(duration), _transform(transform), _local(local), _endValue(endDegrees) {
    SetSubject(transform);
    SetTarget(&transform);
}

void EulerRotationTween::Startup() {
    _start = _local ? _transform.localEulerAngles() : _transform.eulerAngles();
    if (relative()) {
        // Angles are added as given, with no wrapping, so a relative 360 makes a full turn instead
        // of none.
        _end = _start + _endValue;
        return;
    }
    // The end may lie outside 0 to 360 so that plain interpolation goes the short way: from 350 to
    // 10 the difference is 20 and the end is 370.
    for (int i = 0; i < 3; ++i) _end[i] = _start[i] + DeltaAngle(_start[i], _endValue[i]);
}

void EulerRotationTween::ApplyProgress(float eased) {
    const Quaternion rotation = Euler(Rounded(Mix(_start, _end, eased), snapping()));
    if (_local)
        _transform.SetLocalRotation(rotation);
    else
        _transform.SetRotation(rotation);
}

QuaternionRotationTween::QuaternionRotationTween(Transform& transform, bool local, Quaternion end,
                                                 float duration)
    : Tween(duration), _transform(transform), _local(local), _endValue(glm::normalize(end)) {
    SetSubject(transform);
    SetTarget(&transform);
}

void QuaternionRotationTween::Startup() {
    _start = _local ? _transform.localRotation() : _transform.rotation();
    // A relative turn is applied in the starting orientation's own axes, because it multiplies on
    // the right.
    _end = relative() ? _start * _endValue : _endValue;
}

void QuaternionRotationTween::ApplyProgress(float eased) {
    // glm's slerp takes the short way and extrapolates for overshooting eases.
    const Quaternion rotation = eased == 1 ? _end : glm::slerp(_start, _end, eased);
    if (_local)
        _transform.SetLocalRotation(rotation);
    else
        _transform.SetRotation(rotation);
}

LookAtTween::LookAtTween(Transform& transform, Vector3 point, AxisConstraint axis, Vector3 up, float duration)
    : Tween(duration), _transform(transform), _point(point), _axis(axis), _up(up) {
    SetSubject(transform);
    SetTarget(&transform);
}

void LookAtTween::Startup() {
    _start = _transform.rotation();
    // Worked out once from the position at the start, so later movement of the transform does not
    // change the end rotation.
    const Quaternion facing = LookRotation(_point - _transform.position(), _up);
    if (_axis == AxisConstraint::None) {
        _end = facing;
        return;
    }
    // Turn about the one axis: that Euler angle from the facing rotation, the others as they were.
    Vector3 angles = EulerAngles(_start);
    const Vector3 wanted = EulerAngles(facing);
    const int index = _axis == AxisConstraint::X ? 0 : _axis == AxisConstraint::Y ? 1 : 2;
    // With the Y constraint, start angles (10, 20, 0) and facing angles (30, 90, 0) give an end of
    // (10, 90, 0).
    angles[index] = wanted[index];
    _end = Euler(angles);
}

void LookAtTween::ApplyProgress(float eased) {
    _transform.SetRotation(eased == 1 ? _end : glm::slerp(_start, _end, eased));
}

// ---- Jump ----

JumpTween::JumpTween(Transform& transform, bool local, Vector3 end, float power, int jumps, float duration)
    : Tween(duration),
      _transform(transform),
      _local(local),
      _endValue(end),
      _power(power),
      _jumps(std::max(1, jumps)) {
    SetSubject(transform);
    SetTarget(&transform);
}

void JumpTween::Startup() {
    _start = _local ? _transform.localPosition() : _transform.position();
    _end = relative() ? _start + _endValue : _endValue;
}

void JumpTween::ApplyProgress(float eased) {
    Vector3 value = Mix(_start, _end, eased);
    // The hops are evenly spaced in eased progress, not in time. With two jumps and power 3, the
    // height is 3 at 0.25, back to 0 at 0.5 and 3 again at 0.75. Progress 1 skips the sine, which
    // in floating point would leave a small remainder at the landing.
    if (eased != 1) value.y += _power * std::abs(std::sin(kPi * _jumps * eased));
    value = Rounded(value, snapping());
    if (_local)
        _transform.SetLocalPosition(value);
    else
        _transform.SetPosition(value);
}

// ---- Punch ----

PunchTween::PunchTween(Transform& transform, TransformProperty property, Vector3 punch, float duration,
                       int vibrato, float elasticity)
    : Tween(duration),
      _transform(transform),
      _property(property),
      _punch(punch),
      _vibrato(std::max(1, vibrato)),
      _elasticity(std::clamp(elasticity, 0.f, 1.f)) {
    SetSubject(transform);
    SetTarget(&transform);
}

void PunchTween::Startup() {
    // The count is fixed here from the duration, so changing the duration later would not alter
    // the number of swings.
    _swings = SwingCount(_vibrato, duration());
    // Both forms of the start are kept whatever the property, and ApplyOffset picks the one it
    // needs.
    _startVector = ReadVector(_transform, _property);
    _startRotation = _transform.localRotation();
}

void PunchTween::ApplyProgress(float eased) {
    Vector3 offset{0};
    if (eased != 1 && eased != 0) {
        // Each swing is half a sine period, so swings alternate sides. With 4 swings and
        // elasticity 0.5, progress 0.125 gives 0.875 of the punch, and 0.375 gives -1 * 0.5 *
        // 0.625, or -0.3125 of it. Elasticity 0 removes the swings past the start.
        float wave = std::sin(kPi * _swings * eased);
        if (wave < 0) wave *= _elasticity;
        offset = _punch * ((1 - eased) * wave);
    }
    // Snapping rounds the offset and not the final pose, so a start that is not on whole numbers
    // is still restored exactly.
    ApplyOffset(_transform, _property, _startVector, _startRotation, Rounded(offset, snapping()));
}

// ---- Shake ----

ShakeTween::ShakeTween(Transform& transform, TransformProperty property, float duration, Vector3 strength,
                       int vibrato, float randomness, bool fadeOut)
    : Tween(duration),
      _transform(transform),
      _property(property),
      _strength(strength),
      _vibrato(std::max(1, vibrato)),
      _randomness(std::clamp(randomness, 0.f, 180.f)),
      _fadeOut(fadeOut) {
    SetSubject(transform);
    SetTarget(&transform);
}

void ShakeTween::Startup() {
    _startVector = ReadVector(_transform, _property);
    _startRotation = _transform.localRotation();
    const int swings = SwingCount(_vibrato, duration());
    // One more point than swings, all zero: the loop below leaves the first and last untouched,
    // which makes the shake begin and end at the start pose.
    _points.assign(static_cast<size_t>(swings) + 1, Vector3(0));
    Vector3 direction = Random::Rotation() * Vectors::forward;
    for (int i = 1; i < swings; ++i) {
        // Head back against the last swing, turned by up to `randomness` degrees about a random axis.
        Vector3 axis = glm::cross(direction, Random::Rotation() * Vectors::forward);
        // Nearly parallel directions give a cross product too short to serve as an axis. The
        // substitute is up, or right when the direction is itself close to vertical, so the second
        // product cannot vanish too.
        if (glm::length(axis) < 1e-4f)
            axis = glm::cross(direction, std::abs(direction.y) < 0.9f ? Vectors::up : Vectors::right);
        direction = AngleAxis(Random::Range(-_randomness, _randomness), axis) * -direction;
        // With 5 swings the four inner points are scaled by 0.8, 0.6, 0.4 and 0.2.
        const float fade = _fadeOut ? 1 - static_cast<float>(i) / swings : 1;
        // Strength scales each component separately and is not fed back into the direction, so
        // uneven strengths do not skew the next swing. An axis with strength 0 stays still.
        _points[i] = direction * _strength * fade;
    }
}

void ShakeTween::ApplyProgress(float eased) {
    Vector3 offset{0};
    // Progress at or beyond either end gives no offset, so overshooting eases never index outside
    // the points.
    if (!_points.empty() && eased > 0 && eased < 1) {
        // Spreads progress over the gaps between points: with 6 points, 0.5 becomes 2.5, halfway
        // between points 2 and 3.
        const float scaled = eased * static_cast<float>(_points.size() - 1);
        const size_t index = static_cast<size_t>(scaled);
        const float within = scaled - static_cast<float>(index);
        offset = Mix(_points[index], _points[std::min(index + 1, _points.size() - 1)], within);
    }
    ApplyOffset(_transform, _property, _startVector, _startRotation, Rounded(offset, snapping()));
}

// ---- Blendable ----

BlendableMoveTween::BlendableMoveTween(Transform& transform, bool local, Vector3 by, float duration)
    : Tween(duration), _transform(transform), _local(local), _by(by) {
    SetSubject(transform);
    SetTarget(&transform);
}

void BlendableMoveTween::ApplyProgress(float eased) {
    // Only the progress since the last call is added, so this must be computed before _applied is
    // updated. For a move of 10, progress 0.25 and then 0.6 adds 2.5 and then 3.5. Progress that
    // falls back gives a negative step and takes that share away again.
    const Vector3 step = _by * (eased - _applied);
    _applied = eased;
    if (_local)
        _transform.SetLocalPosition(_transform.localPosition() + step);
    else
        _transform.SetPosition(_transform.position() + step);
}

}  // namespace Engine
