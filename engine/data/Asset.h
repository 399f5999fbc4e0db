// Configuration assets: authored data loaded from JSON by path, owned by the asset database for the run.
#pragma once

#include <string>

#include "engine/data/Reflector.h"

namespace Engine {

class Asset : public Object {
public:
    // Path relative to its asset root, without the ".json" extension ("Resources/ModuleRegistry").
    const std::string& path() const { return _path; }
    virtual void Reflect(Reflector& reflector) {}
    // After every field is read and every reference resolved.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string _path;
};

template <typename T>
    requires std::is_base_of_v<Asset, T>
Json DataTraits<T*>::Write(T* v, DataContext&) {
    return v ? Json{{"asset", v->path()}} : Json(nullptr);
}

}  // namespace Engine
