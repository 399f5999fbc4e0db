/*
 * Reads a scene path from JSON: null and "" both mean no scene, and while a runtime is current the
 * path must also name a file under one of the asset roots.
 */
#include "engine/scenes/SceneReference.h"

#include "engine/data/AssetDatabase.h"
#include "engine/data/PathContext.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

void DataTraits<SceneReference>::Read(const Json& j, SceneReference& v, DataContext& c) {
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    if (!j.is_string()) c.Fail("expected a scene path");
    const auto& path = j.get_ref<const std::string&>();
    if (path.empty()) {
        v.path.clear();
        return;
    }
    if (auto problem = AssetPathProblem(path); !problem.empty()) c.Fail(problem);
    // Without a current runtime the database is not asked, so only the form of the path is
    // checked.
    if (Runtime::TryCurrent()) {
        auto& database = AssetDatabase::Current();
        bool exists = false;
        for (int root = 0; root < static_cast<int>(database.roots().size()) && !exists; ++root)
            exists = database.FilePath(root, path).has_value();
        if (!exists) c.Fail("no scene file at \"" + path + "\"");
    }
    v.path = path;
}

}  // namespace Engine
