// The scenes of one run: their handles, which one is active, the persistent scene that survives scene
// changes, and the walk over every loaded object. Tearing a scene's objects down is the runtime's part.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace Engine {

class GameObject;

class SceneRegistry {
public:
    SceneRegistry();
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    Scene Create(std::string name, std::string path = {}, int buildIndex = -1);
    // Forgets a scene whose objects are gone; another scene becomes active when it was the active one.
    void Remove(Scene scene);
    SceneData* Find(int handle) const;

    Scene active() const { return Scene(_active); }
    SceneData& activeData() const { return *Find(_active); }
    bool SetActive(Scene scene);
    Scene persistent() const { return Scene(_persistent); }
    // Loaded scenes in load order, the persistent scene last.
    std::vector<Scene> loaded() const;
    // Every scene, the persistent one included, in creation order.
    const std::vector<std::unique_ptr<SceneData>>& all() const { return _scenes; }

    void ForEachLoadedObject(const std::function<void(GameObject&)>& visit) const;
    // Makes a root object (and its hierarchy) part of the persistent scene.
    void MoveToPersistent(GameObject& object);

private:
    std::vector<std::unique_ptr<SceneData>> _scenes;
    int _nextHandle = 1;
    int _active = 0;
    int _persistent = 0;
};

}  // namespace Engine
