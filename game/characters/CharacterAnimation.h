// Beside a character's animator: the attack animation's hit frame calls DamageAnimationEvent, which makes
// the character's damage dealer hit everything in range.
#pragma once

#include "engine/scene/Component.h"
#include "game/characters/DamageDealer.h"

class CharacterAnimation : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void DamageAnimationEvent();

protected:
    Engine::Ref<Quillfen::Game::DamageDealer> _myDamageDealer;
};
