// The asset database of a runtime: loads authored data by path from the asset roots
// (RuntimeOptions::assetRoots) on first use and keeps it for the run. A JSON file is a configuration asset
// ({"type": ..., "fields": {...}}), a scene ({"objects": [...]}) or a template (one object entry); files of
// other kinds (models) are named with their extension and read by the reader registered for it.
#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Text.h"
#include "engine/data/Asset.h"
#include "engine/runtime/Subsystem.h"

namespace Engine {

class Template;
class SceneAsset;
class ObjectTreeAsset;

// What a file held when it was read: its size and a hash of its bytes.
struct ContentKey {
    size_t size = 0;
    size_t hash = 0;
    static ContentKey Of(std::string_view text);
    bool operator==(const ContentKey&) const = default;
};

// Reads an asset from a file that is not JSON; `name` is the file name to use in messages.
using FileAssetReader = std::unique_ptr<Asset> (*)(const std::filesystem::path& file,
                                                   const std::string& name);

class AssetDatabase final : public Subsystem {
public:
    // Paths ending in `extension` (".glb") name files that `reader` reads. For static registration.
    static int RegisterFileAssetReader(std::string extension, FileAssetReader reader);

    AssetDatabase();
    ~AssetDatabase() override;
    // Loads ProjectSettings.json of the first root that has one and applies it.
    void Startup() override;

    static AssetDatabase& Current();

    const std::vector<std::filesystem::path>& roots() const { return _roots; }

    // The asset at `path` (relative to a root, without ".json") in the first root that holds it, loaded
    // on first use; null when no root has the file. Raises Engine::Exception for a bad path or bad data.
    Asset* Find(std::string_view path);
    // The asset at `path` in one root; null when that root has no such file.
    Asset* FindInRoot(int root, std::string_view path);
    // As Find, but a missing file or an asset of another type is an error too.
    template <typename T>
    T& Load(std::string_view path) {
        Asset* asset = Find(path);
        if (!asset) throw Exception("No asset at \"" + std::string(path) + "\" in the asset roots");
        T* typed = dynamic_cast<T*>(asset);
        if (!typed)
            throw Exception("Asset \"" + std::string(path) + "\" is a " + asset->TypeName() + ", not a " +
                            FormattedTypeName<T>());
        return *typed;
    }

    // Every folder named "Resources" under each root, in root order, sorted within a root.
    struct ResourceFolder {
        int root;
        std::string path;  // relative to the root: "Resources", "Game/Resources"
    };
    const std::vector<ResourceFolder>& resourceFolders();

    // Releases the compiled trees (templates, scene files) that no live object or loaded scene uses. A
    // released tree is kept, up to keptTreeBudget() bytes of the files they came from, the least recently
    // released dropped first: its next use reads the file again and takes the kept tree back when the file
    // and every template compiled into it are unchanged, else compiles the file anew. Assets themselves
    // stay, so every pointer to them stays valid.
    size_t ReleaseUnused();
    size_t assetCount() const;
    size_t keptTreeBudget() const { return _keptTreeBudget; }
    void SetKeptTreeBudget(size_t bytes);
    // The bytes of the files whose released trees are kept.
    size_t keptTreeBytes() const { return _keptTreeBytes; }

    // The file for `path` in a root, when it exists.
    std::optional<std::filesystem::path> FilePath(int root, std::string_view path) const;
    // Whether a directory `path` exists in a root.
    bool DirectoryExists(int root, std::string_view path) const;
    // Parses a file; invalid JSON raises Engine::Exception naming the file.
    Json ReadDocument(int root, std::string_view path) const;
    // The bytes of a file, and their parse; `name` names the file in messages.
    std::string ReadText(int root, std::string_view path) const;
    static Json ParseDocument(const std::string& text, const std::string& name);
    // "Prefabs/Log.json", the file name used in messages ("Models/Tree.glb" for a file with a reader).
    static std::string FileName(std::string_view path);

    // Templates being compiled, outermost first, for the message on a template that nests itself.
    std::vector<std::string>& compileStack() { return _compileStack; }

private:
    friend class ObjectTreeAsset;
    // The kept trees, least recently released first.
    using KeptList = std::list<ObjectTreeAsset*>;
    KeptList::iterator Keep(ObjectTreeAsset& asset, size_t bytes);
    void Unkeep(KeptList::iterator at, size_t bytes);
    void DropOverBudget();

    Asset* LoadFile(int root, const std::string& path);
    std::unique_ptr<Asset> ReadConfigurationAsset(Json& document, int root, const std::string& path);
    void Forget(int root, const std::string& path);

    std::vector<std::filesystem::path> _roots;
    std::vector<std::unordered_map<std::string, std::unique_ptr<Asset>>> _byRoot;
    std::unordered_map<std::string, Asset*> _firstMatch;
    std::optional<std::vector<ResourceFolder>> _resourceFolders;
    std::vector<std::pair<int, std::string>> _loadJournal;  // assets added by loads still running
    int _loadDepth = 0;
    std::vector<std::string> _compileStack;
    KeptList _keptTrees;
    size_t _keptTreeBytes = 0;
    // Holds every shipped template and level file a few times over; a compiled tree takes some five to ten
    // times the bytes of its file.
    size_t _keptTreeBudget = size_t{2} << 20;
};

}  // namespace Engine

#define ENGINE_DETAIL_FILE_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_FILE_CONCAT(a, b) ENGINE_DETAIL_FILE_CONCAT2(a, b)
// Registers a reader `std::unique_ptr<T> (*)(const std::filesystem::path&, const std::string&)` for
// asset files ending in `extension`.
#define ENGINE_REGISTER_FILE_ASSET(extension, reader)                                                  \
    static const int ENGINE_DETAIL_FILE_CONCAT(engineFileAsset_, __LINE__) =                           \
        ::Engine::AssetDatabase::RegisterFileAssetReader(                                              \
            extension,                                                                                 \
            [](const std::filesystem::path& file, const std::string& name) -> std::unique_ptr<Asset> { \
                return reader(file, name);                                                             \
            });
