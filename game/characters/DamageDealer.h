// A character's attack: its trigger volume is the attack range. While anything attackable is in range it
// starts the attack animation at the attack rate; the animation's hit frame calls DealDamage, which hits
// everything in range.
#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace Quillfen::Game {

class Character;
class Damageable;

class DamageDealer : public Engine::Behaviour {
public:
    // Damage dealt to each target per hit.
    float Damage = 1;
    // Attacks per second.
    float AttackSpeed = 1;
    // The targets now in range, in order of entry; a target with several colliders is listed once for each.
    std::vector<Engine::Ref<Damageable>> DamageablesInRange;

    void Reflect(Engine::Reflector& r) override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // Hits every target in range once, from the last entry to the first, and drops the characters left at
    // no health (trees stay). Nothing happens while the owner itself has no health.
    void DealDamage();
    // Starts the attack animation.
    void DealDamageAnim();

    float LastDamagedTime() const { return _lastDamagedTime; }

protected:
    // Whether a character target may be put into this range: not above the owner's level, and never a
    // rival of exactly the player's stored level when the owner is the player.
    bool CanAttack(const Character& target) const;
    // Whether anything in range still has health to lose.
    bool HasLiveTarget() const;

    Engine::Ref<Engine::Animator> _mynimator;
    Engine::Ref<Character> _myCharacter;
    float _lastDamagedTime = 0;
};

}  // namespace Quillfen::Game
