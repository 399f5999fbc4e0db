// A rival's movement: walks toward the target point its AI writes; writing its own position stops it.
#pragma once

#include "game/movement/Movement.h"

namespace Quillfen::Game {

class EnemyMovement : public Movement {
public:
    // The point the enemy walks to; its height is replaced by the enemy's own in every step.
    Engine::Vector3 currentMoveTarget{0, 0, 0};

    void Reflect(Engine::Reflector& r) override;
    void SetMoveDirection() override;
};

}  // namespace Quillfen::Game
