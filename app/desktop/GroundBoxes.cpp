// Ground boxes: the collider's box in world space, or nothing when the object draws its own model.
#include "app/desktop/GroundBoxes.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace App::Desktop {

std::optional<Engine::Matrix4> GroundBoxModel(const Engine::BoxCollider& collider, int groundLayer) {
    const Engine::GameObject& object = collider.gameObject();
    // A negative groundLayer gives nullopt even when the object's own layer holds the same
    // negative number.
    if (groundLayer < 0 || object.layer() != groundLayer) return std::nullopt;
    if (!collider.enabled() || collider.isTrigger() || !object.activeInHierarchy()) return std::nullopt;
    if (object.GetComponentInChildren<Engine::MeshRenderer>() ||
        object.GetComponentInChildren<Engine::SkinnedMeshRenderer>())
        return std::nullopt;
    // The box is placed in the object's local space, then scaled about its own centre. With centre
    // (0, 1, 0) and size (4, 2, 4), the cube corner (0.5, 0.5, 0.5) lands at local (2, 2, 2)
    // before the object's matrix applies.
    Engine::Matrix4 model = glm::translate(object.transform().localToWorldMatrix(), collider.center());
    return glm::scale(model, collider.size());
}

}  // namespace App::Desktop
