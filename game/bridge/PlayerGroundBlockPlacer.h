// Bridge building: whenever the grid cell ahead of the character, one row below the walking plane, holds
// no walkable ground, the top log of the character's stack jumps there and a floor block grows in it.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Template.h"
#include "engine/physics/Grid.h"
#include "engine/scene/Component.h"
#include "game/stack/PlayerStack.h"

namespace Quillfen::Game {

class PlayerGroundBlockPlacer : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

    // Lays a block in the cell ahead when that cell has no ground.
    void CheckForwardCell();
    // Spends the top log of the stack on a block at `placePos`.
    void PlaceObject(const Engine::Vector3& placePos);
    // Blocks laid so far in this level.
    int PlacedBlockCount() const { return _placedBlockCount; }
    // Game time of the last step that found water ahead with no log to lay there; -1 before any.
    float LastBlockedByEmptyPileAt() const { return _lastBlockedByEmptyPileAt; }

protected:
    Engine::Ref<Engine::Grid> _grid;
    Engine::Ref<Engine::Transform> _spawnedBlocks;
    Engine::Template* _blockPrefab = nullptr;
    Engine::Ref<PlayerStack> _playerStack;
    float _objectPlaceTravelTime = 0;
    float _groundCheckRayLenghtMultipler = 0;
    int _groundMask = 0;  // of the layer "Ground"; 0 (nothing) when the project has none
    int _placedBlockCount = 0;
    float _lastBlockedByEmptyPileAt = -1;
};

}  // namespace Quillfen::Game
