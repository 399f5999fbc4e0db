/*
 * Forwards the runtime's subsystem calls to the detail::World it owns.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/detail/World.h"

namespace Engine {

ENGINE_REGISTER_SUBSYSTEM(PhysicsWorld, SubsystemRank::PhysicsWorld)

PhysicsWorld::PhysicsWorld() : _world(std::make_unique<detail::World>()) {}
// Defined here because unique_ptr needs the complete detail::World to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Startup() {
    _world->Sync();
}
void PhysicsWorld::FixedStep(float dt) {
    _world->Step(dt);
}
void PhysicsWorld::Shutdown() {
    _world->Clear();
}
PhysicsStats PhysicsWorld::Stats() const {
    return _world->Stats();
}

}  // namespace Engine
