// Health bookkeeping shared by characters and trees.
#include "game/characters/Damageable.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(Damageable, Engine::Behaviour);

Damageable::~Damageable() = default;

void Damageable::TakeDamage(float damage) {
    if (Health() <= 0) return;
    SetHealth(Health() - damage);
    if (Health() <= 0) SetHealth(0);
}

}  // namespace Quillfen::Game
