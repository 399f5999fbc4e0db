// The opening rule of a weapon chest and its timed opening, hand-over and removal.
#include "game/chests/WeaponChest.h"

#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventBus.h"
#include "game/characters/Character.h"
#include "game/characters/PlayerCharacter.h"
#include "game/core/GameMoments.h"
#include "game/core/PlayerGetsNewWeapon.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(WeaponChest, Engine::Behaviour);

void WeaponChest::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_weapon", _weapon);
    r.Field("_chestTop", _chestTop);
    r.Field("_effects", _effects);
    r.Field("MaksLevelToOpenChest", MaksLevelToOpenChest);
}

void WeaponChest::OnTriggerEnter(Engine::Collider& other) {
    // Trigger callbacks reach disabled behaviours too; an opened chest has switched its collider off, but
    // a second collider entering in the same step must not open it again.
    if (_opened) return;
    Engine::GameObject& entering = other.gameObject();
    auto* character = entering.GetComponent<Character>();
    if (!character) return;

    const bool isPlayer = entering.GetComponent<PlayerCharacter>() != nullptr;
    const int level = isPlayer ? character->characterLevel - 1 : character->characterLevel;
    if (!(MaksLevelToOpenChest > static_cast<float>(level))) return;

    // Announced only when the chest really opens for the player: the colour manager counts these as
    // weapons obtained, and a touch that leaves the chest closed obtains nothing.
    if (isPlayer) Vessant::Common::EventBus::EventBus<PlayerGetsNewWeapon>::Emit(this, PlayerGetsNewWeapon{});
    OpenChest(entering);
}

void WeaponChest::OpenChest(Engine::GameObject& characterObject) {
    _opened = true;
    if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(false);
    Engine::Tweens::LocalRotate(*_chestTop, {0, 0, -120}, 2);
    _effects->SetActive(true);
    Announce(*this, ChestOpened{});
    characterObject.GetComponent<Character>()->IncreaseDamage();

    Engine::GameObject& weapon =
        Engine::Instantiate(*_weapon, transform().position(), Engine::IdentityRotation());
    Engine::Tweens::Scale(weapon.transform(), {3, 3, 3}, 2);
    Engine::Ref<WeaponChest> self(this);
    Engine::Ref<Engine::GameObject> character(&characterObject);
    Engine::Ref<Engine::GameObject> weaponRef(&weapon);
    Engine::Tweens::LocalMoveY(weapon.transform(), 3, 2).OnComplete([self, character, weaponRef] {
        if (self) self->StartRoutine(self->GiveWeaponToCharacter(character, weaponRef));
    });
}

Engine::Routine WeaponChest::GiveWeaponToCharacter(Engine::Ref<Engine::GameObject> characterObject,
                                                   Engine::Ref<Engine::GameObject> weapon) {
    co_await Engine::WaitSeconds(1);
    // A character removed meanwhile (its level unloaded) takes nothing; the risen weapon goes with it
    // rather than floating over the chest for the rest of the level.
    if (characterObject && weapon)
        characterObject->GetComponent<Character>()->GetNewWeapon(*weapon);
    else if (weapon)
        Engine::Destroy(*weapon);
    co_await Engine::WaitSeconds(1);

    Engine::Tweens::LocalRotate(*_chestTop, Engine::Vectors::zero, 1);
    _effects->SetActive(false);
    Engine::Ref<WeaponChest> self(this);
    Engine::Tweens::ShakeRotation(transform(), 2, {30, 0, 0}, 10, 90, true).OnComplete([self] {
        if (self) self->DestroyChest();
    });
}

void WeaponChest::DestroyChest() {
    Engine::Ref<Engine::GameObject> chest(&gameObject());
    Engine::Tweens::ScaleUniform(transform(), 0, 0.5f).SetEase(Engine::Ease::InOutBounce).OnComplete([chest] {
        if (chest) Engine::Destroy(*chest);
    });
}

}  // namespace Quillfen::Game
