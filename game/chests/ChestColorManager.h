// Greys out a tier of weapon chests each time the player gets a new weapon: the first tier on the first
// weapon, the second tier on every later one.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PlayerGetsNewWeapon.h"

namespace Quillfen::Game {

class ChestColorManager : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    void GreyOutChests(const Engine::Object* sender, PlayerGetsNewWeapon e);

    bool IsFirstWeapon() const { return _isFirstWeapon; }

protected:
    std::vector<Engine::Ref<Engine::GameObject>> _firstChestList;
    std::vector<Engine::Ref<Engine::GameObject>> _secondChestList;
    bool _isFirstWeapon = true;

private:
    static void GreyOut(const std::vector<Engine::Ref<Engine::GameObject>>& chests);
};

}  // namespace Quillfen::Game
