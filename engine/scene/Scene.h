// Scene handles: a loaded scene's name, path and root objects. The runtime owns the scene data;
// a handle stays valid until its scene is unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool isLoaded = false;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    bool IsValid() const { return Data() != nullptr; }
    bool isLoaded() const;
    const std::string& name() const;
    const std::string& path() const;
    int buildIndex() const;
    int handle() const { return _handle; }
    // Root objects that are not destroyed, in hierarchy order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;

    bool operator==(const Scene& other) const { return _handle == other._handle; }

    SceneData* Data() const;

private:
    int _handle = 0;
};

}  // namespace Engine
