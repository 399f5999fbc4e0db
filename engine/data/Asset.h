// Configuration assets: authored data loaded from JSON by path, owned by the asset database for the run.
#pragma once

#include <string>

#include "engine/data/Reflector.h"

namespace Engine {

class Asset : public Object {
public:
    // Path relative to its asset root, without the ".json" extension ("Resources/ModuleRegistry").
    const std::string& path() const { return _path; }
    // Position of the asset root it came from in RuntimeOptions::assetRoots (-1 for assets made in memory).
    int rootIndex() const { return _rootIndex; }
    virtual void Reflect(Reflector& reflector) {}
    // After every field is read and every reference resolved.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string _path;
    int _rootIndex = -1;
};

template <typename T>
requires std::is_base_of_v<Asset, T>
void DataTraits<T*>::Read(const Json& j, T*& v, DataContext& c) {
    Asset* asset = c.ReadAsset(j, typeid(T));
    v = dynamic_cast<T*>(asset);
    if (asset && !v) c.Fail("asset \"" + asset->path() + "\" is not a " + FormattedTypeName<T>());
}

template <typename T>
requires std::is_base_of_v<Asset, T> ListedField DataTraits<T*>::Inspect(T* v) {
    ListedField field = detail::Listed(FieldKind::Asset);
    field.asset = v;
    return field;
}

}  // namespace Engine
