/*
 * Owns the scene records in creation order and hands out Scene values that carry an integer
 * handle, which Find turns back into a record by a linear search. From construction on there is a
 * persistent scene and a separate active one, and Remove and SetActive keep it that way. Objects
 * hang off each record's roots, which is where the object walk starts and where MoveToPersistent
 * transfers ownership.
 */
#include "engine/runtime/SceneRegistry.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Engine {

SceneRegistry::SceneRegistry() {
    // Created first, so it gets handle 1 and the active scene gets 2. Handles only count up, so a
    // Scene kept after its removal finds nothing rather than a newer scene, and 0 never names one.
    _persistent = Create("DontDestroyOnLoad").handle();
    _active = Create("Untitled").handle();
}

// Objects are torn down by the runtime before; what is left here is freed without callbacks.
SceneRegistry::~SceneRegistry() = default;

Scene SceneRegistry::Create(std::string name, std::string path, int buildIndex) {
    auto data = std::make_unique<SceneData>();
    data->handle = _nextHandle++;
    data->name = std::move(name);
    data->path = std::move(path);
    data->buildIndex = buildIndex;
    data->isLoaded = true;
    Scene scene(data->handle);
    _scenes.push_back(std::move(data));
    return scene;
}

SceneData* SceneRegistry::Find(int handle) const {
    for (auto& scene : _scenes)
        if (scene->handle == handle) return scene.get();
    return nullptr;
}

void SceneRegistry::Remove(Scene scene) {
    // MoveToPersistent uses the result of Find(_persistent) unchecked, so this scene has to stay.
    if (scene.handle() == _persistent) return;
    std::erase_if(_scenes, [&](auto& s) { return s->handle == scene.handle(); });
    if (_active != scene.handle()) return;
    // activeData() dereferences the active scene without a check, so a successor is chosen at
    // once: the oldest remaining scene other than the persistent one. With scenes 1, 2 and 3,
    // removing active 2 makes 3 active; if only 1 is left, a new "Untitled" is created.
    _active = 0;
    for (auto& s : _scenes)
        if (s->handle != _persistent) {
            _active = s->handle;
            return;
        }
    _active = Create("Untitled").handle();
}

bool SceneRegistry::SetActive(Scene scene) {
    SceneData* data = Find(scene.handle());
    if (!data || !data->isLoaded || data->handle == _persistent) return false;
    _active = data->handle;
    return true;
}

std::vector<Scene> SceneRegistry::loaded() const {
    std::vector<Scene> scenes;
    for (auto& s : _scenes)
        if (s->handle != _persistent && s->isLoaded) scenes.emplace_back(s->handle);
    scenes.emplace_back(_persistent);
    return scenes;
}

// Roots are walked by index, so a visit may append root objects. The scenes are walked by
// iterator, so a visit must not create or remove a scene.
void SceneRegistry::ForEachLoadedObject(const std::function<void(GameObject&)>& visit) const {
    for (auto& scene : _scenes)
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (scene->roots[i]->IsAlive()) scene->roots[i]->ForEachInHierarchy(visit);
}

void SceneRegistry::MoveToPersistent(GameObject& object) {
    if (!object.IsAlive()) return;
    // The search below looks only among the scene's roots, so a child is detached from its parent
    // first.
    if (object._parent) object.transform().SetParent(nullptr, true);
    SceneData* from = object._scene;
    SceneData* to = Find(_persistent);
    if (from == to) return;
    auto it =
        std::find_if(from->roots.begin(), from->roots.end(), [&](auto& p) { return p.get() == &object; });
    // Ownership is taken out of the slot before the erase, which would otherwise free the object.
    auto owned = std::move(*it);
    from->roots.erase(it);
    to->roots.push_back(std::move(owned));
    // Every object stores its own scene pointer, so the descendants are updated too.
    object.ForEachInHierarchy([&](GameObject& o) { o._scene = to; });
}

}  // namespace Engine
