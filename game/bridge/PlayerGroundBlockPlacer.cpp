// Laying bridge blocks from the carried logs.
#include "game/bridge/PlayerGroundBlockPlacer.h"

#include <array>

#include "engine/core/Required.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/LayerNames.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameMoments.h"

namespace Quillfen::Game {

namespace {
// Reaches 0.9 units from the cell's centre: just short of a neighbouring block that fills a cell of
// more than 1.8 units, so neighbours never block each other.
constexpr Engine::Vector3 kCellProbeHalfExtents{0.9f, 0.9f, 0.9f};
constexpr int kBridgeRow = -1;
constexpr float kLogJumpHeight = 3.f;
// Flatter and wider for a moment, then back.
constexpr Engine::Vector3 kLandingSquash{0.25f, -0.12f, 0.25f};
constexpr float kLandingSquashTime = 0.2f;
}  // namespace

ENGINE_REGISTER_COMPONENT(PlayerGroundBlockPlacer, Engine::Behaviour);

void PlayerGroundBlockPlacer::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_grid", _grid);
    r.Field("_spawnedBlocks", _spawnedBlocks);
    r.Field("_blockPrefab", _blockPrefab);
    r.Field("_playerStack", _playerStack);
    r.Field("_objectPlaceTravelTime", _objectPlaceTravelTime);
    r.Field("_groundCheckRayLenghtMultipler", _groundCheckRayLenghtMultipler);
}

void PlayerGroundBlockPlacer::Awake() {
    _groundMask = static_cast<int>(Engine::LayerNames::GetMask({"Ground"}));
}

void PlayerGroundBlockPlacer::Update() {
    // With an empty pile the water ahead is only noted (for the empty-pile cue), where a grid is set.
    if (_playerStack->CarriedCount() > 0 || _grid) CheckForwardCell();
}

void PlayerGroundBlockPlacer::CheckForwardCell() {
    const Engine::Transform& self = transform();
    const Engine::Vector3 probe = self.position() + self.forward() * _groundCheckRayLenghtMultipler;
    glm::ivec3 cell = _grid->WorldToCell(probe);
    // Bridges are level: always one row below the walking plane, whatever the character's height.
    cell.y = kBridgeRow;
    const Engine::Vector3 center = _grid->GetCellCenterWorld(cell);
    std::array<Engine::Collider*, 1> ground{};
    if (Engine::Physics::OverlapBoxNonAlloc(center, kCellProbeHalfExtents, ground, Engine::IdentityRotation(),
                                            _groundMask) > 0)
        return;
    PlaceObject(center);
}

void PlayerGroundBlockPlacer::PlaceObject(const Engine::Vector3& placePos) {
    if (_playerStack->CarriedCount() == 0) {
        _lastBlockedByEmptyPileAt = Engine::Time::time();
        return;
    }
    Engine::Ref<Engine::GameObject> lastObj = _playerStack->TakeTop();
    if (!lastObj) return;
    Engine::Transform& logTransform = lastObj->transform();
    logTransform.SetParent(nullptr, true);
    // A log still hopping to its slot stops doing so; its flight to the cell is the only motion now.
    Engine::Tweens::Kill(logTransform);
    Engine::Tweens::Jump(logTransform, placePos, kLogJumpHeight, 1, _objectPlaceTravelTime)
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([lastObj] {
            if (lastObj) Engine::Destroy(*lastObj);
        });

    Engine::GameObject& block = Engine::Instantiate(Engine::Required(_blockPrefab), placePos,
                                                    Engine::IdentityRotation(), _spawnedBlocks.get());
    ++_placedBlockCount;
    // The ground collider on the root is in place at once; only the visible model grows in.
    Engine::Transform& model = block.transform().GetChild(0);
    const Engine::Vector3 scale = model.localScale();
    model.SetLocalScale(Engine::Vectors::zero);
    // Once grown in, a short squash as the log lands on it.
    Engine::Tweens::Scale(model, scale, _objectPlaceTravelTime)
        .SetEase(Engine::Ease::InOutElastic)
        .OnComplete([model = Engine::Ref<Engine::Transform>(model)] {
            if (model) Engine::Tweens::PunchScale(*model, kLandingSquash, kLandingSquashTime, 4, 0.5f);
        });
    Announce(*this, BlockPlaced{});
}

}  // namespace Quillfen::Game
