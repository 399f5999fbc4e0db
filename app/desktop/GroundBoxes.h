// Walkable ground that has a collider but nothing to draw (the islands are authored as bare box colliders
// on the "Ground" layer) is drawn as its box, so that the player sees what it walks on.
#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace Engine {
class BoxCollider;
}

namespace App::Desktop {

// The colour of ground drawn from its collider: sand.
inline constexpr Engine::Color GroundBoxColor{0.80f, 0.68f, 0.44f, 1};

// The model matrix of the unit cube that fills the collider's box, when the collider is solid, enabled,
// on an active object of the "Ground" layer, and neither the object nor its children draw a mesh;
// nullopt otherwise (bridge blocks, for example, draw their own plank model).
std::optional<Engine::Matrix4> GroundBoxModel(const Engine::BoxCollider& collider, int groundLayer);

}  // namespace App::Desktop
