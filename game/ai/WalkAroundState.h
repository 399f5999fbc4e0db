// Rival behaviour: wander between random ground points near where the wandering began, pausing after
// each leg; it runs until the rival's next choice stops it.
#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/ai/EnemyAIState.h"

namespace Quillfen::Game {

class WalkAroundState : public EnemyAIState {
public:
    static constexpr std::string_view DefaultFileName = "EnemyAIState/WalkAroundState";
    static constexpr std::string_view MenuName = "Quillfen/EnemyAIState/WalkAroundState";
    // Ground samples tried for one wander point before the last one is taken anyway.
    static constexpr int MaxGroundSamples = 100;
    // Radius of the ball the wander points are drawn from.
    static constexpr float WanderRadius = 3;

    WalkAroundState();

    void Reflect(Engine::Reflector& r) override;
    void OnLoaded() override;

    bool PreConditionsMet(Character character) override;
    void Do(Character character) override;
    void Stop(Character character) override;

    Engine::Routine RandomDirectionCoroutine(Engine::Ref<Engine::GameObject> enemy);

    // The centre of wandering, written by whichever rival started wandering with this asset last.
    const Engine::Vector3& StartPos() const { return _startPos; }
    float MaxWalkTime() const { return _maxWalkTime; }

protected:
    Engine::Vector3 _startPos{0, 0, 0};
    Engine::RaycastHit _groundCheck;
    int _groundMask = 0;
    float _maxWalkTime = 1.5f;

private:
    bool GroundBelow(const Engine::Vector3& origin);
};

}  // namespace Quillfen::Game
