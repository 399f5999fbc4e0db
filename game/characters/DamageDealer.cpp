// Who may enter a character's attack range, the attack rate, and the hit on everything in range.
#include "game/characters/DamageDealer.h"

#include <algorithm>

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "framework/core/utility/ListExtensions.h"
#include "game/characters/Character.h"
#include "game/characters/Damageable.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(DamageDealer, Engine::Behaviour);

void DamageDealer::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("Damage", Damage);
    r.Field("AttackSpeed", AttackSpeed);
    r.Field("_mynimator", _mynimator);
    r.Field("_myCharacter", _myCharacter);
}

bool DamageDealer::CanAttack(const Character& target) const {
    const Character& owner = *_myCharacter;
    // The player's stored level is one above the level it shows, so an equal stored level means the
    // rival is one level above the player.
    if (target.CompareTag("Enemy") && owner.CompareTag("Player") &&
        target.characterLevel == owner.characterLevel)
        return false;
    return target.characterLevel <= owner.characterLevel;
}

void DamageDealer::OnTriggerEnter(Engine::Collider& other) {
    auto* damageable = other.GetComponent<Damageable>();
    if (!damageable) return;
    auto* character = dynamic_cast<Character*>(damageable);
    if (!character) character = other.GetComponent<Character>();
    // Trees (and anything else that is not a character) are always in range.
    if (character && !CanAttack(*character)) return;
    DamageablesInRange.emplace_back(damageable);
}

void DamageDealer::OnTriggerExit(Engine::Collider& other) {
    auto* damageable = other.GetComponent<Damageable>();
    if (!damageable) return;
    auto it = std::find_if(DamageablesInRange.begin(), DamageablesInRange.end(),
                           [&](const Engine::Ref<Damageable>& entry) { return entry.Raw() == damageable; });
    if (it != DamageablesInRange.end()) DamageablesInRange.erase(it);
}

bool DamageDealer::HasLiveTarget() const {
    return std::any_of(DamageablesInRange.begin(), DamageablesInRange.end(),
                       [](const Engine::Ref<Damageable>& target) { return target && target->Health() > 0; });
}

void DamageDealer::Update() {
    // A cut-down tree stays in range but is not swung at until it grows back.
    if (!HasLiveTarget()) return;
    const float now = Engine::Time::time();
    if (now - _lastDamagedTime > 1 / AttackSpeed) {
        _lastDamagedTime = now;
        DealDamageAnim();
    }
}

void DamageDealer::DealDamageAnim() {
    _mynimator->SetTrigger("Attack");
}

void DamageDealer::DealDamage() {
    if (_myCharacter->Health() <= 0) return;
    auto& list = DamageablesInRange;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        // A hit can shorten the list under us: a character it kills switches its collider off, which
        // takes it out of this range at once. Entries past the end have already left.
        if (i >= static_cast<int>(list.size())) continue;
        const Engine::Ref<Damageable> target = list[static_cast<size_t>(i)];
        if (!target) {
            Vessant::Common::Utility::ListUtility::RemoveAtFast(list, i);
            continue;
        }
        target->TakeDamage(Damage);
        // A killed character leaves by switching its collider off; a tree cut down keeps its collider where
        // it stands, so it stays listed and is hit again once it grows back. Only drop the entry if it is
        // still the one just hit (the list may have moved meanwhile).
        if (i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)].Raw() == target.Raw() &&
            target->Health() <= 0 && dynamic_cast<const Character*>(target.Raw()))
            Vessant::Common::Utility::ListUtility::RemoveAtFast(list, i);
    }
}

}  // namespace Quillfen::Game
