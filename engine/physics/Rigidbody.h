// A rigid body: the solid colliders on its object and on child objects (up to the next body) form its
// shape. Dynamic bodies are moved by the simulation, kinematic ones by MovePosition or by their transform.
// The centre of mass is a lone collider's centre, or the body's origin when several colliders form it.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/scene/Component.h"

namespace Engine {

namespace detail {
struct BodyProxy;
class World;
}  // namespace detail

// How AddForce applies its vector: Force and Acceleration over the next step (Force divided by the mass),
// Impulse and VelocityChange at once (Impulse divided by the mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes the simulation may not move or turn the body along (world axes), as flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    // Linear damping per second: the velocity shrinks by 1 / (1 + drag * dt) in each step.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Velocity of the centre of mass in units per second; angular velocity in radians per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    // The pose of the body's transform as the simulation last left it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body to the pose during the next step (a kinematic body pushes what is in its way).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void Reflect(Reflector& r) override;

protected:
    void EngineActivate() override;
    void EngineDeactivate() override;
    void EngineDestroy() override;
    void EngineMarkedDestroyed() override;

private:
    friend class detail::World;
    void SettingsChanged();

    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;

    // Kept while the body is out of the world, handed to the simulation when it enters.
    Vector3 _velocity{0, 0, 0};
    Vector3 _angularVelocity{0, 0, 0};
    // Applied at the start of the next step.
    Vector3 _pendingForce{0, 0, 0};           // Force and Acceleration * mass
    Vector3 _pendingVelocityChange{0, 0, 0};  // VelocityChange and Impulse / mass
    std::optional<Vector3> _movePosition;
    std::optional<Quaternion> _moveRotation;
    detail::BodyProxy* _proxy = nullptr;
};

}  // namespace Engine

ENGINE_ENUM(Engine::ForceMode, Force, Acceleration, Impulse, VelocityChange)
ENGINE_ENUM(Engine::RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ,
            FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
