// Set-up, damage, death, respawn and weapon hand-over shared by the player and the rivals.
#include "game/characters/Character.h"

#include "engine/core/Exception.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "game/ai/EnemyAI.h"
#include "game/characters/DamageDealer.h"
#include "game/characters/Weapon.h"
#include "game/core/GameMoments.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(Character, Damageable);

namespace {
constexpr float kHitFlashSeconds = 0.12f;
}

// Pure virtual in the header, yet it needs this body because each subclass destructor calls it.
Character::~Character() = default;

void Character::Reflect(Engine::Reflector& r) {
    Damageable::Reflect(r);
    r.Field("_initialHealth", _initialHealth);
    r.Field("_myDamageDealer", _myDamageDealer);
    r.Field("_myWeapon", _myWeapon);
    r.Field("_myWeaponPos", _myWeaponPos);
    r.Field("_myAnimator", _myAnimator);
    r.Field("_myStack", _myStack);
    r.Field("mySkinMesh", mySkinMesh);
    r.Field("myLevelText", myLevelText);
    r.Field("characterLevel", characterLevel);
    r.Field("RespawnPos", RespawnPos);
    r.Field("_hitFlashMat", _hitFlashMat);
}

void Character::Awake() {
    SetHealth(_initialHealth);
}

void Character::Start() {
    const Engine::Vector3 position = transform().position();
    // Replaces any reflected value: a start at (4, 0.2, 7) gives a respawn point of (4, 1, 7).
    RespawnPos = {position.x, 1, position.z};
    // The shared material, not the renderer's own copy: swapping materials frees that copy.
    _originMat = mySkinMesh->sharedMaterial();
}

void Character::TakeDamage(float damage) {
    // Read before the base rule runs, so the killing hit still announces CharacterHit while blows
    // on a character already at zero health do not.
    const bool wasAlive = Health() > 0;
    Damageable::TakeDamage(damage);
    Engine::Tweens::Rewind(transform());
    if (wasAlive) Announce(*this, CharacterHit{});
    if (Health() <= 0 && !_isDied) {
        // Set before the death calls, so a further hit during them cannot start a second death;
        // RespawnCharacter clears it.
        _isDied = true;
        CharacterDeath();
        CharacterDeadEvents();
        Announce(*this, CharacterDied{});
    } else if (!_isDied && _hitFlashMat && !IsFlashing()) {
        // Started only when no flash is showing; a second one would remember the flash material as
        // the body's own.
        StartRoutine(HitFlash());
    }
}

Engine::Routine Character::HitFlash() {
    _materialBeforeFlash = mySkinMesh->sharedMaterial();
    mySkinMesh->SetSharedMaterial(_hitFlashMat);
    co_await Engine::WaitSeconds(kHitFlashSeconds);
    EndHitFlash();
}

void Character::EndHitFlash() {
    // Death can end the flash before the routine gets here; the cleared pointer then makes this
    // second call do nothing.
    if (!_materialBeforeFlash) return;
    // A material put on by other code during the flash is left in place.
    if (mySkinMesh->sharedMaterial() == _hitFlashMat) mySkinMesh->SetSharedMaterial(_materialBeforeFlash);
    _materialBeforeFlash = nullptr;
}

void Character::CharacterDeath() {
    // The death greying remembers the body's own material, never the flash.
    EndHitFlash();
    _myAnimator->SetBool("Death", true);
    // Losing the collider also takes the character out of other fighters' attack ranges, possibly
    // in the middle of a DealDamage loop.
    if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(false);
    _myStack->ThrowAllStackElements();
    _myStack->SetEnabled(false);
}

void Character::RespawnCharacter() {
    // Moved while the collider is still off, so it comes back on at the respawn point and not
    // where the character died.
    transform().SetPosition(RespawnPos);
    SetHealth(_initialHealth);
    _myAnimator->SetBool("Death", false);
    _isDied = false;
    if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(true);
    _myStack->SetEnabled(true);
    _myStack->EnableCollider();
    Announce(*this, CharacterRespawned{});
}

void Character::GetNewWeapon(Engine::GameObject& weaponObj) {
    // Checked before anything changes, so a wrong object leaves the held weapon in place.
    auto* weapon = weaponObj.GetComponent<Weapon>();
    if (!weapon) throw Engine::NullReferenceError();
    // Being handed the weapon already held must not destroy it.
    if (Engine::GameObject* held = _myWeapon.get(); held && held != &weaponObj) Engine::Destroy(*held);
    _myWeapon = weaponObj;
    Engine::Transform& weaponTransform = weaponObj.transform();
    weaponTransform.SetParent(&*_myWeaponPos, true);
    // Local zero is the hand socket itself, so the weapon settles there within half a second.
    Engine::Tweens::LocalMove(weaponTransform, Engine::Vectors::zero, 0.5f);
    Engine::Tweens::LocalRotate(weaponTransform, Engine::Vectors::zero, 0.5f);
    Engine::Tweens::Scale(weapon->transform(), Engine::Vectors::one, 0.5f);
    if (auto* ai = GetComponent<EnemyAI>()) ai->haveNewWeapon = true;
    Announce(*this, WeaponInHand{});
}

void Character::IncreaseDamage() {
    _myDamageDealer->Damage += 1;
    // DamageDealer compares levels only when a target enters the range: a rival going from 2 to 3
    // can then list a level 3 target, but one refused earlier has to enter again.
    characterLevel += 1;
}

void Character::StopFighting() {
    DamageDealer& dealer = *_myDamageDealer;
    // Emptied as well as switched off, because the animation's hit frame calls DealDamage directly
    // and would still hit whatever is listed.
    dealer.DamageablesInRange.clear();
    dealer.gameObject().SetActive(false);
}

void Character::RevertOriginMat() {
    // Valid only after Start, which captures this material.
    mySkinMesh->SetSharedMaterial(_originMat);
}

}  // namespace Quillfen::Game
