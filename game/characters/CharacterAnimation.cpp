// The hit frame of the attack animation.
#include "game/characters/CharacterAnimation.h"

#include "engine/data/MethodRegistry.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(CharacterAnimation, Engine::Behaviour);
ENGINE_REGISTER_METHOD(CharacterAnimation, DamageAnimationEvent);

void CharacterAnimation::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_myDamageDealer", _myDamageDealer);
}

void CharacterAnimation::DamageAnimationEvent() {
    // Damage lands on this frame, not when the swing starts, so targets that left meanwhile are
    // spared and an owner without health deals none.
    _myDamageDealer->DealDamage();
}
