/*
 * Looks up assets by a path relative to the resource folders and offers each match to a callback,
 * which ends the whole search by returning true. Load stops at the first asset of its type, while
 * LoadAll always returns false and so collects them all.
 */
#include "engine/data/Resources.h"

#include <algorithm>

#include "engine/data/PathContext.h"

namespace Engine {

void Resources::Visit(std::string_view path, bool filesOnly, const std::function<bool(Asset&)>& visit) {
    if (auto problem = AssetPathProblem(path); !problem.empty()) throw Exception("Resources: " + problem);
    auto& database = AssetDatabase::Current();
    for (const auto& folder : database.resourceFolders()) {
        const std::string full = folder.path + "/" + std::string(path);
        if (Asset* asset = database.FindInRoot(folder.root, full); asset && visit(*asset)) return;
        if (filesOnly || !database.DirectoryExists(folder.root, full)) continue;
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(database.roots()[folder.root] / full, error))
            if (entry.is_regular_file(error) && entry.path().extension() == ".json")
                names.push_back(entry.path().stem().string());
        // directory_iterator gives entries in an unspecified order, so sorting is what makes the
        // visiting order the same on every platform.
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            if (Asset* asset = database.FindInRoot(folder.root, full + "/" + name); asset && visit(*asset))
                return;
    }
}

AsyncOperation Resources::UnloadUnusedAssets() {
    AssetDatabase::Current().ReleaseUnused();
    return AsyncOperation::Done();
}

}  // namespace Engine
