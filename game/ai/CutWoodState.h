// Rival behaviour: walk to the nearest tree, stand there while the attack cuts it, then walk over the
// logs lying around to pick them up and idle.
#pragma once

#include <string_view>

#include "engine/runtime/Routine.h"
#include "game/ai/EnemyAIState.h"

namespace Quillfen::Game {

class CutWoodState : public EnemyAIState {
public:
    static constexpr std::string_view DefaultFileName = "EnemyAIState/CutWoodState";
    static constexpr std::string_view MenuName = "Quillfen/EnemyAIState/CutWoodState";
    // More carried logs than this and the rival does not cut wood.
    static constexpr int MaxCarriedLogs = 4;

    CutWoodState();

    void Reflect(Engine::Reflector& r) override;
    void OnLoaded() override;

    bool PreConditionsMet(Character character) override;
    void Do(Character character) override;
    void Stop(Character character) override;

    Engine::Routine WalkToRandomTree(Character character);
    Engine::Routine CollectWoods(Character character);

    float MaxTreeDistance() const { return _maxTreeDistance; }
    float MaxCutWaitTime() const { return _maxCutWaitTime; }

protected:
    int _treeMask = 0;
    int _woodMask = 0;
    float _maxTreeDistance = 0;
    float _maxCutWaitTime = 0;

private:
    void LookUpLayers();
};

}  // namespace Quillfen::Game
