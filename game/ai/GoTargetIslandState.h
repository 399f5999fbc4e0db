// Rival behaviour: carry logs toward the rival's target island, building the bridge on the way; on
// arrival the island becomes its respawn point and the next island its target, otherwise it walks back.
#pragma once

#include <string_view>

#include "engine/runtime/Routine.h"
#include "game/ai/EnemyAIState.h"

namespace Quillfen::Game {

class GoTargetIslandState : public EnemyAIState {
public:
    static constexpr std::string_view DefaultFileName = "EnemyAIState/GoTargetIslandState";
    static constexpr std::string_view MenuName = "Quillfen/EnemyAIState/GoTargetIslandState";

    void Reflect(Engine::Reflector& r) override;

    bool PreConditionsMet(Character character) override;
    void Do(Character character) override;
    void Stop(Character character) override;

    Engine::Routine WalkTargetIsland(Character character);

    int MinRequiredWoodLog() const { return _minRequiredWoodLog; }

protected:
    int _minRequiredWoodLog = 0;
};

}  // namespace Quillfen::Game
