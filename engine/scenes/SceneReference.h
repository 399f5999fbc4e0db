// A field that names a scene file: authored as its path ("Scenes/Level3"), read back as that path.
#pragma once

#include <string>

#include "engine/data/Reflector.h"

namespace Engine {

struct SceneReference {
    std::string path;

    const std::string& ScenePath() const { return path; }
    bool IsSet() const { return !path.empty(); }
    bool operator==(const SceneReference&) const = default;
};

// "Scenes/Level3", or null / "" for none; the file must exist in an asset root.
template <>
struct DataTraits<SceneReference> {
    static void Read(const Json& j, SceneReference& v, DataContext& c);
    static Json Write(const SceneReference& v, DataContext&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
    static ListedField Inspect(const SceneReference& v) { return DataTraits<std::string>::Inspect(v.path); }
};

}  // namespace Engine
