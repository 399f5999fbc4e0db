// The physics subsystem of a runtime: owns the simulation world, steps it once per fixed step (after
// every FixedUpdate), keeps it in step with the transforms and delivers the trigger callbacks.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/runtime/Subsystem.h"

namespace Engine {

namespace detail {
class World;
}

// Counts for tests and benchmarks.
struct PhysicsStats {
    size_t simulationObjects = 0;  // objects in the simulation world (bodies, static colliders, triggers)
    size_t bodies = 0;
    size_t colliders = 0;
    size_t triggerPairs = 0;  // pairs currently inside each other
    size_t sleepingBodies = 0;
};

class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void Startup() override;
    void FixedStep(float dt) override;
    void Shutdown() override;

    PhysicsStats Stats() const;
    detail::World& world() { return *_world; }

private:
    std::unique_ptr<detail::World> _world;
};

}  // namespace Engine
