// Look-up from a collider to a component of its owner: the object of its rigid body, else its own object.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace Quillfen::Vessant::Common::Utility::ComponentUtility {

// Looks for a T on the scene object of the collider's rigid body when the collider belongs to a live body,
// otherwise on the collider's own scene object; returns whether one was found. An empty or destroyed
// collider is the platform's null-reference error.
template <typename T>
bool GenericTryGetFromCollider(const Engine::Collider* collider, T*& t) {
    t = nullptr;
    if (!Engine::IsAlive(collider)) throw Engine::NullReferenceError();
    Engine::Rigidbody* body = collider->attachedRigidbody();
    const Engine::GameObject& owner = Engine::IsAlive(body) ? body->gameObject() : collider->gameObject();
    t = owner.GetComponent<T>();
    return t != nullptr;
}

}  // namespace Quillfen::Vessant::Common::Utility::ComponentUtility
