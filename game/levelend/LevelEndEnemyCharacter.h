// Sends a character on to the next level's start when the player reaches the level end: it runs to its
// next-level position and then turns to face forward.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/core/PlayerReachedLevelEnd.h"
#include "game/movement/PlayerMovement.h"

namespace Quillfen::Game {

class LevelEndEnemyCharacter : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    void MoveCharacter(const Engine::Object* sender, PlayerReachedLevelEnd e);
    // The run is over: stop the running animation and face forward.
    void RotateCharacter();

protected:
    Engine::Ref<Engine::Transform> _nextLevelPosition;
    float _moveTime = 0;
    Engine::Ref<Engine::Animator> _myAnimator;
    Engine::Ref<PlayerMovement> _playerMovement;
};

}  // namespace Quillfen::Game
