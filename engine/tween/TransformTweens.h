// The tween kinds that animate a transform: moves, rotations, scales, jumps, punches, shakes, look-at and
// blendable moves. Made through Engine::Tweens; each writes to its transform and dies with it.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Which axes a look-at may turn about; None turns freely.
enum class AxisConstraint { None, X, Y, Z };

// The vector-valued pose properties a tween can drive.
enum class TransformProperty { Position, LocalPosition, LocalScale, LocalEulerAngles };

// Position, local position or local scale toward an end value (one axis, or all three).
class VectorPropertyTween final : public Tween {
public:
    VectorPropertyTween(Transform& transform, TransformProperty property, Vector3 end, float duration,
                        int axis = -1);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    float Distance() const override { return glm::length(_end - _start); }

private:
    Transform& _transform;
    TransformProperty _property;
    Vector3 _endValue;
    int _axis;
    Vector3 _start{0}, _end{0};
};

// World or local rotation through Euler angles, each axis the shortest way (relative: by the given angles).
class EulerRotationTween final : public Tween {
public:
    EulerRotationTween(Transform& transform, bool local, Vector3 endDegrees, float duration);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    float Distance() const override { return glm::length(_end - _start); }

private:
    Transform& _transform;
    bool _local;
    Vector3 _endValue;
    Vector3 _start{0}, _end{0};
};

// World or local rotation along the shortest arc to a quaternion (relative: start * given).
class QuaternionRotationTween final : public Tween {
public:
    QuaternionRotationTween(Transform& transform, bool local, Quaternion end, float duration);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    float Distance() const override { return Angle(_start, _end); }

private:
    Transform& _transform;
    bool _local;
    Quaternion _endValue;
    Quaternion _start{1, 0, 0, 0}, _end{1, 0, 0, 0};
};

// Turns the world rotation to face a point taken at the start, optionally about one axis only.
class LookAtTween final : public Tween {
public:
    LookAtTween(Transform& transform, Vector3 point, AxisConstraint axis, Vector3 up, float duration);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    float Distance() const override { return Angle(_start, _end); }

private:
    Transform& _transform;
    Vector3 _point;
    AxisConstraint _axis;
    Vector3 _up;
    Quaternion _start{1, 0, 0, 0}, _end{1, 0, 0, 0};
};

// Hops along the straight line to the end: y offset = power * |sin(pi * jumps * progress)|.
class JumpTween final : public Tween {
public:
    JumpTween(Transform& transform, bool local, Vector3 end, float power, int jumps, float duration);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    float Distance() const override { return glm::length(_end - _start); }

private:
    Transform& _transform;
    bool _local;
    Vector3 _endValue;
    float _power;
    int _jumps;
    Vector3 _start{0}, _end{0};
};

// Swings out along the punch and back with a decaying amplitude, ending where it started. `vibrato`
// is swings per second; elasticity (0..1) is how far a swing goes past the start on the way back.
class PunchTween final : public Tween {
public:
    PunchTween(Transform& transform, TransformProperty property, Vector3 punch, float duration, int vibrato,
               float elasticity);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;

private:
    Transform& _transform;
    TransformProperty _property;
    Vector3 _punch;
    int _vibrato;
    float _elasticity;
    int _swings = 2;
    Vector3 _startVector{0};
    Quaternion _startRotation{1, 0, 0, 0};
};

// Jitters through random offsets within `strength` (per axis), ending where it started. `vibrato` is
// swings per second; each swing heads back against the last within `randomness` degrees; with
// fadeOut the swings shrink to nothing. Offsets come from the global generator when the tween starts.
class ShakeTween final : public Tween {
public:
    ShakeTween(Transform& transform, TransformProperty property, float duration, Vector3 strength,
               int vibrato, float randomness, bool fadeOut);

protected:
    void Startup() override;
    void ApplyProgress(float eased) override;

private:
    Transform& _transform;
    TransformProperty _property;
    Vector3 _strength;
    int _vibrato;
    float _randomness;
    bool _fadeOut;
    std::vector<Vector3> _points;  // offsets at each swing, zero first and last
    Vector3 _startVector{0};
    Quaternion _startRotation{1, 0, 0, 0};
};

// Adds its share of a move to the position each step, so several at once add up.
class BlendableMoveTween final : public Tween {
public:
    BlendableMoveTween(Transform& transform, bool local, Vector3 by, float duration);

protected:
    void ApplyProgress(float eased) override;
    float Distance() const override { return glm::length(_by); }

private:
    Transform& _transform;
    bool _local;
    Vector3 _by;
    float _applied = 0;  // progress already added
};

}  // namespace Engine

ENGINE_ENUM(Engine::AxisConstraint, None, X, Y, Z)
