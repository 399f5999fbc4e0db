/*
 * Objects are built here between BeginConstruction and EndConstruction on the current runtime. A
 * parent's child list owns its children and the scene's root list owns the roots; Create and
 * Discard keep to that split.
 */
#include "engine/data/ConstructionScope.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace Engine {

ConstructionScope::ConstructionScope() {
    Runtime::Current().BeginConstruction();
}

ConstructionScope::~ConstructionScope() {
    End();
}

void ConstructionScope::End() {
    // Lets an early End and the destructor's call together reach EndConstruction once.
    if (_ended) return;
    _ended = true;
    Runtime::Current().EndConstruction();
}

GameObject& ConstructionScope::Create(std::string name, GameObject* parent, SceneData& scene) {
    if (parent) return GameObject::Create(std::move(name), &parent->transform());
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject& created = *object;
    created._scene = &scene;
    scene.roots.push_back(std::move(object));
    return created;
}

void ConstructionScope::Discard(GameObject& root) {
    auto& container = root._parent ? root._parent->_children : root._scene->roots;
    auto it =
        std::find_if(container.begin(), container.end(), [&](auto& owned) { return owned.get() == &root; });
    if (it == container.end()) return;
    // Taken out of the list before it is freed, so the list holds no entry for the tree while its
    // destructors run.
    std::unique_ptr<GameObject> owned = std::move(*it);
    container.erase(it);
    owned.reset();
}

void ConstructionScope::SetActive(GameObject& object, bool active) {
    if (object._activeSelf == active) return;
    object._activeSelf = active;
    object.UpdateActiveInHierarchy();
}

}  // namespace Engine
