// Building objects from authored data: instances of templates and copies of live objects. Both run in four
// phases (build every object and component, set the fields, resolve references, then Awake and OnEnable),
// so no component sees its fields at their defaults; a fault tears down what was built, without any
// life-cycle call, and raises Engine::Exception.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;
class Template;
class SceneAsset;
class Transform;
class Scene;

// An instance of the template under `parent` (local pose as authored), or a root of the active scene.
// The root is named after the template's root with "(Clone)" appended.
GameObject& Instantiate(const Template& original, Transform* parent = nullptr);
// The same, with the root placed at a world position and rotation.
GameObject& Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// A copy of a live object and its descendants, read back through each component's Reflect: references
// inside the copied tree lead to the copy, references outside it stay. Without a parent the copy is a root
// of the active scene at the original's world pose.
GameObject& Instantiate(GameObject& original, Transform* parent = nullptr);

// Builds every root object of a scene file into `scene` and wakes them up together; returns the roots.
std::vector<GameObject*> InstantiateScene(SceneAsset& file, Scene scene);

}  // namespace Engine
