// The run of a character to its next-level position at the level end.
#include "game/levelend/LevelEndEnemyCharacter.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "framework/events/EventBus.h"

namespace Quillfen::Game {

// Moves its character to the next-level position by tween when the player's arrival is broadcast.
// MoveCharacter starts the run and the turn toward the goal, and the end of the move tween calls
// RotateCharacter.
ENGINE_REGISTER_COMPONENT(LevelEndEnemyCharacter, Engine::Behaviour);

namespace {
using LevelEndBus = Vessant::Common::EventBus::EventBus<PlayerReachedLevelEnd>;
}

void LevelEndEnemyCharacter::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_nextLevelPosition", _nextLevelPosition);
    r.Field("_moveTime", _moveTime);
    r.Field("_myAnimator", _myAnimator);
    r.Field("_playerMovement", _playerMovement);
}

void LevelEndEnemyCharacter::OnEnable() {
    LevelEndBus::AddListener({this, &LevelEndEnemyCharacter::MoveCharacter});
}

void LevelEndEnemyCharacter::OnDisable() {
    LevelEndBus::RemoveListener({this, &LevelEndEnemyCharacter::MoveCharacter});
}

void LevelEndEnemyCharacter::MoveCharacter(const Engine::Object*, PlayerReachedLevelEnd) {
    // The reference is optional. Where it is set, the movement must be off, or its physics step
    // would write velocity and yaw against the tweens.
    if (_playerMovement) {
        _playerMovement->SetEnabled(false);
        GetComponent<Engine::Rigidbody>()->SetVelocity(Engine::Vectors::zero);
    }
    const Engine::Vector3 next = _nextLevelPosition->position();
    // Keeps the character's own height: from (0, 1, 0) with a goal at (4, 3, 10) it runs to (4, 1,
    // 10).
    const Engine::Vector3 destination{next.x, transform().position().y, next.z};
    _myAnimator->SetBool("Run", true);
    // The move completes _moveTime later, so the callback tests this reference before calling
    // back.
    Engine::Ref<LevelEndEnemyCharacter> self(this);
    Engine::Tweens::Move(transform(), destination, _moveTime).OnComplete([self] {
        if (self) self->RotateCharacter();
    });
    Engine::Tweens::LookAt(transform(), next, 0.2f);
}

void LevelEndEnemyCharacter::RotateCharacter() {
    _myAnimator->SetBool("Run", false);
    Engine::Tweens::Rotate(transform(), Engine::Vectors::zero, 0.2f);
}

}  // namespace Quillfen::Game
