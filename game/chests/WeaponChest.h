// A weapon chest on a weapon island: opens once for a character whose level is below its limit, raises
// the character's level and damage at once, and hands over a new weapon before closing and shrinking away.
#pragma once

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Quillfen::Game {

class WeaponChest : public Engine::Behaviour {
public:
    // The chest opens for a character whose judged level is strictly below this value. The player is
    // judged by its stored level minus one, a rival by its stored level.
    float MaksLevelToOpenChest = 0;

    void Reflect(Engine::Reflector& r) override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Opens the chest for that character: everything but the hand-over happens in this frame.
    void OpenChest(Engine::GameObject& characterObject);
    // One second after the weapon has risen it goes to the character; a second later the chest closes
    // and shakes, then shrinks away.
    Engine::Routine GiveWeaponToCharacter(Engine::Ref<Engine::GameObject> characterObject,
                                          Engine::Ref<Engine::GameObject> weapon);
    // Shrinks the chest to nothing and destroys it.
    void DestroyChest();

    bool IsOpened() const { return _opened; }

protected:
    Engine::Template* _weapon = nullptr;
    Engine::Ref<Engine::Transform> _chestTop;
    Engine::Ref<Engine::GameObject> _effects;

private:
    bool _opened = false;
};

}  // namespace Quillfen::Game
