// Rival behaviour: carry logs toward the nearest weapon chest that still opens for the rival (the chest's
// own trigger hands the weapon over), then walk back to where the trip began.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Routine.h"
#include "game/ai/EnemyAIState.h"

namespace Quillfen::Game {

class GetWeaponState : public EnemyAIState {
public:
    static constexpr std::string_view DefaultFileName = "EnemyAIState/GetWeaponState";
    static constexpr std::string_view MenuName = "Quillfen/EnemyAIState/GetWeaponState";
    // Radius of the chest search around the rival.
    static constexpr float ChestSearchRadius = 50;

    GetWeaponState();

    void Reflect(Engine::Reflector& r) override;
    void OnLoaded() override;

    bool PreConditionsMet(Character character) override;
    void Do(Character character) override;
    void Stop(Character character) override;

    Engine::Routine WalkRandomWeaponIsland(Character character);

    int MinRequiredWoodLog() const { return _minRequiredWoodLog; }
    // The chest colliders of the last search (shared by every rival using this asset).
    const std::vector<Engine::Ref<Engine::Collider>>& WeaponIslands() const { return _weaponIslands; }

protected:
    int _minRequiredWoodLog = 0;
    std::vector<Engine::Ref<Engine::Collider>> _weaponIslands;
    int _weaponMask = 0;
};

}  // namespace Quillfen::Game
