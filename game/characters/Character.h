// A fighter: the player or a rival. Adds to the health of Damageable a held weapon, a level shown on a
// floating label, a log stack, an animator, and death and respawn.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/characters/DamageDealer.h"
#include "game/characters/Damageable.h"
#include "game/characters/LevelText.h"
#include "game/stack/Stack.h"

namespace Quillfen::Game {

class Character : public Damageable {
public:
    // The body renderer; its material is swapped for the grey one while the character is dead.
    Engine::Ref<Engine::SkinnedMeshRenderer> mySkinMesh;
    Engine::Ref<LevelText> myLevelText;
    // Grows by one with every chest that opens for the character. The player's stored value is one above
    // the level it shows and is judged by; rivals show and are judged by this value itself.
    int characterLevel = 0;
    // Where the character reappears after death; always at height 1.
    Engine::Vector3 RespawnPos{0, 0, 0};

    ~Character() override = 0;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;

    // The base rule, then the hit cancels any tween on the character; the killing hit runs the death.
    void TakeDamage(float damage) override;

    // Takes the weapon object into the hand socket, replacing (and destroying) the one held.
    virtual void GetNewWeapon(Engine::GameObject& weaponObj);
    // Back at RespawnPos with full health, collider and stack on again.
    virtual void RespawnCharacter();
    // What the subclass switches off at death, and who starts its respawn; run once per death.
    virtual void CharacterDeadEvents() = 0;

    // Death animation on, collider off, every carried log thrown off, stack off.
    void CharacterDeath();
    // A chest opened for the character: one more point of damage and one more level.
    void IncreaseDamage();
    // Puts back the body material captured when the character was set up.
    void RevertOriginMat();
    // Out of the fight for good (a finisher): nothing stays in its attack range and the range is switched
    // off. A respawn switches it on again.
    void StopFighting();

    bool IsDied() const { return _isDied; }
    DamageDealer* MyDamageDealer() const { return _myDamageDealer.get(); }
    Engine::GameObject* MyWeapon() const { return _myWeapon.get(); }
    Engine::Material* OriginMat() const { return _originMat; }
    float InitialHealth() const { return _initialHealth; }
    // Whether the body shows the hit flash now.
    bool IsFlashing() const { return _materialBeforeFlash != nullptr; }

protected:
    float _initialHealth = 0;
    Engine::Ref<DamageDealer> _myDamageDealer;
    Engine::Ref<Engine::GameObject> _myWeapon;
    Engine::Ref<Engine::Transform> _myWeaponPos;
    Engine::Ref<Engine::Animator> _myAnimator;
    Engine::Ref<Stack> _myStack;
    bool _isDied = false;
    Engine::Material* _originMat = nullptr;
    // Worn by the body for a moment after a hit it survives; none for no flash.
    Engine::Material* _hitFlashMat = nullptr;

private:
    Engine::Routine HitFlash();
    // Puts back the material the flash covered, if it still shows.
    void EndHitFlash();
    Engine::Material* _materialBeforeFlash = nullptr;
};

}  // namespace Quillfen::Game
