// Tier greying of the weapon chests on the player's new weapons.
#include "game/chests/ChestColorManager.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "framework/events/EventBus.h"

namespace Quillfen::Game {

// Turns a tier of chests grey when PlayerGetsNewWeapon arrives on the event bus, which it listens
// to from OnEnable to OnDisable. GreyOutChests picks the tier from _isFirstWeapon, and GreyOut
// recolours the chests of that list that still exist.
ENGINE_REGISTER_COMPONENT(ChestColorManager, Engine::Behaviour);

namespace {
using WeaponBus = Vessant::Common::EventBus::EventBus<PlayerGetsNewWeapon>;
constexpr Engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void ChestColorManager::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_firstChestList", _firstChestList);
    r.Field("_secondChestList", _secondChestList);
    r.Field("_isFirstWeapon", _isFirstWeapon);
}

void ChestColorManager::OnEnable() {
    WeaponBus::AddListener({this, &ChestColorManager::GreyOutChests});
}

void ChestColorManager::OnDisable() {
    WeaponBus::RemoveListener({this, &ChestColorManager::GreyOutChests});
}

void ChestColorManager::GreyOutChests(const Engine::Object*, PlayerGetsNewWeapon) {
    // The flag flips once: weapon 1 greys the first list, weapon 2 the second, and weapon 3 goes
    // over the second again with the same colour.
    if (_isFirstWeapon) {
        _isFirstWeapon = false;
        GreyOut(_firstChestList);
    } else {
        GreyOut(_secondChestList);
    }
}

void ChestColorManager::GreyOut(const std::vector<Engine::Ref<Engine::GameObject>>& chests) {
    for (const auto& chest : chests) {
        // Opened chests destroy themselves.
        if (!chest) continue;
        // The first two children of a chest must each carry a MeshRenderer, whose base colour is
        // replaced.
        for (int i = 0; i < 2; ++i)
            chest->transform().GetChild(i).GetComponent<Engine::MeshRenderer>()->material()->SetColor(
                Engine::Material::BaseColor, kGrey);
    }
}

}  // namespace Quillfen::Game
