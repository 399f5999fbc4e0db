// Built-in resource lookup: every folder named "Resources" under each asset root is searched, in root order
// (and in sorted order within a root). Resources::Load<T>("ModuleRegistry") finds
// <root>/.../Resources/ModuleRegistry.json.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/scenes/AsyncOperation.h"

namespace Engine {

class Resources {
public:
    // The first asset of type T at `path` in the resource folders; null when there is none.
    template <typename T>
    static T* Load(std::string_view path) {
        T* found = nullptr;
        Visit(path, true, [&found](Asset& asset) {
            found = dynamic_cast<T*>(&asset);
            return found != nullptr;
        });
        return found;
    }
    // Every asset of type T at `path` in all resource folders of all roots, in root order. A path naming a
    // folder gives the assets directly inside it, by file name.
    template <typename T>
    static std::vector<T*> LoadAll(std::string_view path) {
        std::vector<T*> found;
        Visit(path, false, [&found](Asset& asset) {
            if (auto* typed = dynamic_cast<T*>(&asset)) found.push_back(typed);
            return false;
        });
        return found;
    }
    // Drops cached template and scene data that no live object or loaded scene uses. Assets stay loaded,
    // so nothing that refers to one is ever left dangling; the work is done at once.
    static AsyncOperation UnloadUnusedAssets();

private:
    // Offers each asset at `path` in turn until `visit` returns true.
    static void Visit(std::string_view path, bool filesOnly, const std::function<bool(Asset&)>& visit);
};

}  // namespace Engine
