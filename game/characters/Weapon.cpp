// Authored fields of a weapon.
#include "game/characters/Weapon.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(Weapon, Engine::Behaviour);

void Weapon::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("damage", damage);
    r.Field("level", level);
}

}  // namespace Quillfen::Game
