/*
 * Finds, loads and caches assets by path. Find tries the roots in order and remembers the first
 * match; FindInRoot consults that root's cache, then the disk, and hands a new file to LoadFile.
 * LoadFile chooses between a registered reader, a configuration asset, a scene and a template.
 * References met while reading fields come back through AssetReadContext into Find, so loads nest,
 * sharing a depth counter and a journal used to undo failed ones. Separately, a list of kept
 * trees, oldest first, is trimmed to a byte budget.
 */
#include "engine/data/AssetDatabase.h"

#include <algorithm>
#include <fstream>

#include "engine/data/PathContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Engine {

ENGINE_REGISTER_SUBSYSTEM(AssetDatabase, SubsystemRank::AssetDatabase)

namespace {

// A function-local static is built on first use, so readers can register during static
// initialization whatever order the source files are initialized in.
std::vector<std::pair<std::string, FileAssetReader>>& FileReaders() {
    static std::vector<std::pair<std::string, FileAssetReader>> readers;
    return readers;
}

// The reader for a path's extension, or null for JSON assets.
FileAssetReader ReaderFor(std::string_view path) {
    // The first registered match wins, and a path consisting of the extension alone does not
    // match.
    for (auto& [extension, reader] : FileReaders())
        if (path.size() > extension.size() && path.substr(path.size() - extension.size()) == extension)
            return reader;
    return nullptr;
}

// "Prefabs/Log" gives "Log", while a path with a reader keeps its extension: "Models/Tree.glb"
// gives "Tree.glb".
std::string StemOf(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Reads a configuration asset's fields: asset references load through the database, object references
// are refused (an asset cannot point into a scene).
class AssetReadContext final : public PathContext {
public:
    explicit AssetReadContext(AssetDatabase& database) : _database(database) {}
    Asset* LoadAsset(std::string_view path, const std::type_info&) override {
        // Find makes the same check, but failing here reports the problem through the reading
        // context.
        if (auto problem = AssetPathProblem(path); !problem.empty()) Fail(problem);
        return _database.Find(path);
    }

private:
    AssetDatabase& _database;
};

// Whether `file`, with every link followed, still lies under `root`: a link planted in the assets that leads
// elsewhere is refused as a path climbing out with ".." is.
bool ResolvesInside(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, error);
    if (error) return false;
    const std::filesystem::path realFile = std::filesystem::canonical(file, error);
    if (error) return false;
    // Compares whole path components, so a root "/data/assets" does not take in "/data/assets2/x",
    // as a plain string prefix would. The file is inside when every component of the root was
    // matched.
    return std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end()).first ==
           realRoot.end();
}

}  // namespace

int AssetDatabase::RegisterFileAssetReader(std::string extension, FileAssetReader reader) {
    FileReaders().emplace_back(std::move(extension), reader);
    // The count gives the registration macro a value with which to initialize its static variable.
    return static_cast<int>(FileReaders().size());
}

std::string AssetDatabase::FileName(std::string_view path) {
    return ReaderFor(path) ? std::string(path) : std::string(path) + ".json";
}

AssetDatabase::AssetDatabase() {
    if (Runtime* runtime = Runtime::TryCurrent()) _roots = runtime->options().assetRoots;
    // _byRoot runs parallel to _roots: the same index selects a root's directory and its cache.
    // Without a current runtime both are empty and lookups find nothing.
    _byRoot.resize(_roots.size());
}

// Each DropKept call has to take its asset off the list, or the loop would not end. Emptying the
// list here matters because _keptTrees is destroyed before the assets in _byRoot.
AssetDatabase::~AssetDatabase() {
    while (!_keptTrees.empty()) _keptTrees.front()->DropKept();
}

AssetDatabase& AssetDatabase::Current() {
    return Runtime::Current().Get<AssetDatabase>();
}

void AssetDatabase::Startup() {
    for (int root = 0; root < static_cast<int>(_roots.size()); ++root) {
        if (!FilePath(root, "ProjectSettings")) continue;
        Json document = ReadDocument(root, "ProjectSettings");
        ProjectSettings::Current() = ProjectSettings::FromJson(document, FileName("ProjectSettings"));
        ProjectSettings::Current().Apply();
        return;
    }
    // No root has a settings file, so the settings are applied as they stand.
    ProjectSettings::Current().Apply();
}

std::optional<std::filesystem::path> AssetDatabase::FilePath(int root, std::string_view path) const {
    if (root < 0 || root >= static_cast<int>(_roots.size())) return std::nullopt;
    std::filesystem::path file = _roots[root] / FileName(path);
    std::error_code error;
    // The error_code overload turns a missing or unreachable file into an empty result instead of
    // an exception.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Raises instead of returning empty, so Find stops here and does not go on to the next root.
    if (!ResolvesInside(_roots[root], file))
        throw Exception("asset path \"" + std::string(path) +
                        "\" resolves through a link to outside the asset root");
    return file;
}

bool AssetDatabase::DirectoryExists(int root, std::string_view path) const {
    if (root < 0 || root >= static_cast<int>(_roots.size())) return false;
    std::error_code error;
    return std::filesystem::is_directory(_roots[root] / std::string(path), error);
}

ContentKey ContentKey::Of(std::string_view text) {
    // std::hash is only consistent within one run of the program, so a key must not be stored and
    // compared in a later run.
    return {text.size(), std::hash<std::string_view>{}(text)};
}

Json AssetDatabase::ReadDocument(int root, std::string_view path) const {
    return ParseDocument(ReadText(root, path), FileName(path));
}

std::string AssetDatabase::ReadText(int root, std::string_view path) const {
    const std::string name = FileName(path);
    auto file = FilePath(root, path);
    if (!file) throw Exception(name + ": no such file in the asset roots");
    // Opening at the end lets tellg give the size, and binary mode keeps the bytes as they are on
    // disk.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    if (!in) throw Exception(name + ": cannot be read");
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw Exception(name + ": cannot be read");
    return text;
}

Json AssetDatabase::ParseDocument(const std::string& text, const std::string& name) {
    try {
        // The arguments after the text mean no callback, errors thrown as exceptions, and comments
        // in the file ignored.
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::exception& e) {  // a syntax fault, or a number out of range ("1e400")
        std::string what = e.what();
        // Cuts the library's prefix, such as "[json.exception.parse_error.101] ", and leaves the
        // readable part.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw Exception(name + ": $: invalid JSON: " + what);
    }
}

Asset* AssetDatabase::Find(std::string_view path) {
    if (auto problem = AssetPathProblem(path); !problem.empty()) throw Exception(problem);
    std::string key(path);
    // Only hits are remembered; a path that was not found is looked up on disk again next time.
    if (auto it = _firstMatch.find(key); it != _firstMatch.end()) return it->second;
    for (int root = 0; root < static_cast<int>(_roots.size()); ++root)
        if (Asset* asset = FindInRoot(root, key)) {
            _firstMatch[key] = asset;
            return asset;
        }
    return nullptr;
}

Asset* AssetDatabase::FindInRoot(int root, std::string_view path) {
    if (root < 0 || root >= static_cast<int>(_roots.size())) return nullptr;
    if (auto problem = AssetPathProblem(path); !problem.empty()) throw Exception(problem);
    std::string key(path);
    // A hit may be an asset whose own load is still running further up the stack, which is how a
    // circle of references ends.
    if (auto it = _byRoot[root].find(key); it != _byRoot[root].end()) return it->second.get();
    if (!FilePath(root, key)) return nullptr;
    return LoadFile(root, key);
}

Asset* AssetDatabase::LoadFile(int root, const std::string& path) {
    // Journal entries from this mark on belong to this load and those nested in it. If A loads B
    // and then C fails, the journal is A, B, C: C undoes itself from mark 2, then the exception
    // reaches A, which undoes B and A from mark 0.
    const size_t mark = _loadJournal.size();
    ++_loadDepth;
    // Lowers the depth on every way out, exceptions included.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{_loadDepth};
    // Each asset referring to the next loads inside the one before: a chain of files must not outgrow the
    // stack.
    constexpr int MaxLoadDepth = 128;
    // The outermost load has depth 1, so 128 nested loads pass and the next one raises.
    if (_loadDepth > MaxLoadDepth)
        throw Exception(FileName(path) + ": assets refer to each other in a chain of more than 128 files");
    try {
        if (FileAssetReader reader = ReaderFor(path)) {
            std::unique_ptr<Asset> owned = reader(*FilePath(root, path), FileName(path));
            Asset* asset = owned.get();
            asset->_path = path;
            asset->_rootIndex = root;
            asset->SetName(StemOf(path));
            _byRoot[root][path] = std::move(owned);
            if (_loadDepth == 1) _loadJournal.clear();
            return asset;
        }
        const std::string file = FileName(path);
        // The text is kept, not just its parse, so that the content key describes exactly the
        // bytes that were compiled.
        const std::string text = ReadText(root, path);
        Json document = ParseDocument(text, file);
        if (!document.is_object()) throw Exception(file + ": $: expected an object");
        std::unique_ptr<Asset> owned;
        // "type" is tested first: a file with both "type" and "objects" is treated as a
        // configuration asset and then refused for the unknown key.
        if (document.contains("type")) {
            owned = ReadConfigurationAsset(document, root, path);
        } else if (document.contains("objects")) {
            owned = std::make_unique<SceneAsset>();
        } else {
            owned = std::make_unique<Template>();
        }
        Asset* asset = owned.get();
        asset->_path = path;
        asset->_rootIndex = root;
        asset->SetName(StemOf(path));
        // Cached before its content is read, so that assets referring to each other (and a template
        // nesting itself) find it.
        _byRoot[root][path] = std::move(owned);
        // Recorded before any content is read, so a failure from here on removes the cached asset
        // again.
        _loadJournal.emplace_back(root, path);

        if (auto* tree = dynamic_cast<ObjectTreeAsset*>(asset)) {
            tree->Compile(std::move(document), ContentKey::Of(text));
        } else {
            AssetReadContext context(*this);
            const std::string base = "$.fields";
            context.SetBase(&file, &base);
            static const Json kNoFields = Json::object();
            auto fields = document.find("fields");
            Json& node = fields != document.end() ? *fields : const_cast<Json&>(kNoFields);
            Reflector reader(Reflector::Mode::Read, node, context);
            asset->Reflect(reader);
            // Has to follow Reflect, which is where the type names its fields.
            reader.RejectUnknownFields(asset->TypeName());
            // In a circle of references the inner asset gets here while the outer one is still
            // being read, so OnLoaded cannot count on the fields of the assets it refers to.
            asset->OnLoaded();
        }
        // A nested load leaves its entries in place, because the load around it may still fail and
        // must then undo them.
        if (_loadDepth == 1) _loadJournal.clear();
        return asset;
    } catch (...) {
        // A failed load leaves nothing behind, not even the assets it loaded on the way.
        for (size_t i = _loadJournal.size(); i > mark; --i)
            Forget(_loadJournal[i - 1].first, _loadJournal[i - 1].second);
        _loadJournal.resize(mark);
        throw;
    }
}

// Checks the outer shape of the document and returns a new object with its fields still unread;
// LoadFile names, caches and fills it.
std::unique_ptr<Asset> AssetDatabase::ReadConfigurationAsset(Json& document, int root,
                                                             const std::string& path) {
    const std::string file = FileName(path);
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            throw Exception(file + ": $." + it.key() + ": unknown key \"" + it.key() + "\" of an asset file");
    const Json& type = document["type"];
    if (!type.is_string()) throw Exception(file + ": $.type: expected a type name");
    const std::string& typeName = type.get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) throw Exception(file + ": $.type: unknown asset type \"" + typeName + "\"");
    if (!info->createAsset)
        throw Exception(file + ": $.type: \"" + typeName + "\" is not an asset type that files can create");
    if (auto fields = document.find("fields"); fields != document.end() && !fields->is_object())
        throw Exception(file + ": $.fields: expected an object of fields");
    return info->createAsset();
}

void AssetDatabase::Forget(int root, const std::string& path) {
    auto& byRoot = _byRoot[root];
    auto it = byRoot.find(path);
    if (it == byRoot.end()) return;
    // A circular reference can enter an asset here before its load has failed. This must come
    // before the erase below, which destroys the asset, and the pointer comparison spares a match
    // from another root.
    if (auto first = _firstMatch.find(path); first != _firstMatch.end() && first->second == it->second.get())
        _firstMatch.erase(first);
    byRoot.erase(it);
}

const std::vector<AssetDatabase::ResourceFolder>& AssetDatabase::resourceFolders() {
    // The roots are scanned once; folders created afterwards are not seen.
    if (_resourceFolders) return *_resourceFolders;
    _resourceFolders.emplace();
    for (int root = 0; root < static_cast<int>(_roots.size()); ++root) {
        std::vector<std::string> found;
        std::error_code error;
        if (!std::filesystem::is_directory(_roots[root], error)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 _roots[root], std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && it->path().filename() == "Resources")
                found.push_back(std::filesystem::relative(it->path(), _roots[root]).generic_string());
        }
        // Directory iteration has no specified order, so sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        for (auto& path : found) _resourceFolders->push_back({root, std::move(path)});
    }
    return *_resourceFolders;
}

size_t AssetDatabase::ReleaseUnused() {
    size_t released = 0;
    for (auto& byRoot : _byRoot)
        for (auto& [path, asset] : byRoot)
            if (auto* tree = dynamic_cast<ObjectTreeAsset*>(asset.get()); tree && tree->ReleaseUnused())
                ++released;
    // Keep only adds to the byte total, so the budget is enforced here, once all trees have been
    // visited.
    DropOverBudget();
    return released;
}

void AssetDatabase::SetKeptTreeBudget(size_t bytes) {
    _keptTreeBudget = bytes;
    DropOverBudget();
}

// The returned iterator is the asset's handle for Unkeep; a list keeps it valid while other
// entries come and go.
AssetDatabase::KeptList::iterator AssetDatabase::Keep(ObjectTreeAsset& asset, size_t bytes) {
    _keptTreeBytes += bytes;
    return _keptTrees.insert(_keptTrees.end(), &asset);
}

// The bytes must equal those given to Keep, or the unsigned total drifts and can wrap around.
void AssetDatabase::Unkeep(KeptList::iterator at, size_t bytes) {
    _keptTreeBytes -= bytes;
    _keptTrees.erase(at);
}

// Drops from the front, the oldest. With a budget of 2 MiB and trees of 1.5 and 1 MiB, the first
// goes and 1 MiB stays; a single tree larger than the budget is dropped too.
void AssetDatabase::DropOverBudget() {
    while (_keptTreeBytes > _keptTreeBudget && !_keptTrees.empty()) _keptTrees.front()->DropKept();
}

// A path loaded from two roots counts twice.
size_t AssetDatabase::assetCount() const {
    size_t count = 0;
    for (auto& byRoot : _byRoot) count += byRoot.size();
    return count;
}

}  // namespace Engine
