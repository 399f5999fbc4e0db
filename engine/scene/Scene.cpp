/*
 * Resolves a scene handle through the current runtime on each call, so a Scene is just a number
 * and may outlive the data it names. When nothing is found, the accessors fall back to false, -1,
 * an empty string or an empty list.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
// name() and path() return references, so their fallback must outlive the call.
const std::string kEmpty;
}

SceneData* Scene::Data() const {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime && _handle != 0 ? runtime->scenes().Find(_handle) : nullptr;
}

bool Scene::isLoaded() const {
    auto* data = Data();
    return data && data->isLoaded;
}
const std::string& Scene::name() const {
    auto* data = Data();
    return data ? data->name : kEmpty;
}
const std::string& Scene::path() const {
    auto* data = Data();
    return data ? data->path : kEmpty;
}
int Scene::buildIndex() const {
    auto* data = Data();
    return data ? data->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    if (auto* data = Data())
        for (auto& root : data->roots)
            if (root->IsAlive()) roots.push_back(root.get());
    return roots;
}

int Scene::rootCount() const {
    return static_cast<int>(GetRootGameObjects().size());
}

}  // namespace Engine
