/*
 * Manages the life of compiled object trees: compiled on first use, set aside when released, and
 * taken back or compiled anew on the next use. Tree() is the usual way in; it reads the file again
 * and asks TakeKeptIfCurrent before falling back on Compile. ReleaseUnused moves a tree from _tree
 * to _kept only when InUse() finds no live instance or loaded scene. The database holds a list
 * entry for a kept tree, which DropKept must remove before _source changes.
 */
#include "engine/data/Template.h"

#include <algorithm>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {

// Marks a tree as being compiled for as long as it lives, so that a template nesting itself is caught.
class Compiling {
public:
    Compiling(bool& flag, const std::string& name)
        : _flag(flag), _stack(AssetDatabase::Current().compileStack()) {
        _flag = true;
        _stack.push_back(name);
    }
    // Runs on an exception too, so a failed compile leaves neither the flag set nor a stale name
    // on the stack.
    ~Compiling() {
        _flag = false;
        _stack.pop_back();
    }
    Compiling(const Compiling&) = delete;
    Compiling& operator=(const Compiling&) = delete;

private:
    bool& _flag;
    std::vector<std::string>& _stack;
};

}  // namespace

ObjectTreeAsset::~ObjectTreeAsset() {
    DropKept();
}

const ObjectTree& ObjectTreeAsset::Tree() {
    if (_tree) return *_tree;
    const std::string file = AssetDatabase::FileName(path());
    if (_compiling) throw Exception(file + ": $: the file nests itself");
    const std::string text = AssetDatabase::Current().ReadText(rootIndex(), path());
    const ContentKey source = ContentKey::Of(text);
    if (auto kept = TakeKeptIfCurrent(source)) {
        _tree = std::move(kept);
        return *_tree;
    }
    return Compile(AssetDatabase::ParseDocument(text, file), source);
}

std::unique_ptr<ObjectTree> ObjectTreeAsset::TakeKeptIfCurrent(const ContentKey& source) {
    if (!_kept) return nullptr;
    std::unique_ptr<ObjectTree> kept = std::move(_kept);
    // _kept is already moved out, so this only takes the entry off the database's list; it must
    // come while _source still holds the size that was registered.
    DropKept();
    if (source != _source) return nullptr;
    // The templates it was compiled against come back (or compile anew) first; marked as compiling, so
    // that a nested file changed to nest this one is refused as on a first compile.
    Compiling compiling(_compiling, path());
    // Override targets are stored as indices into the nested trees, so a nested tree with another
    // version makes this one stale. A nested template that came back keeps its version, say 7,
    // while one compiled anew has a higher one, and then null makes the caller compile.
    for (const TreeDependency& dependency : kept->dependencies)
        if (dependency.nested->Tree().version != dependency.version) return nullptr;
    return kept;
}

const ObjectTree& ObjectTreeAsset::Compile(Json document, ContentKey source) {
    const std::string file = AssetDatabase::FileName(path());
    if (_compiling) throw Exception(file + ": $: the file nests itself");
    Compiling compiling(_compiling, path());
    _tree = CompileObjectTree(std::move(document), file, kind(), name());
    _source = source;
    return *_tree;
}

bool ObjectTreeAsset::ReleaseUnused() {
    if (!_tree || _inMemory || _compiling || InUse()) return false;
    DropKept();
    _kept = std::move(_tree);
    _keptBy = &AssetDatabase::Current();
    _keptAt = _keptBy->Keep(*this, _source.size);
    return true;
}

void ObjectTreeAsset::DropKept() {
    if (_keptBy) _keptBy->Unkeep(_keptAt, _source.size);
    _keptBy = nullptr;
    _kept.reset();
}

void ObjectTreeAsset::CompileDocument(Json document, std::string file) {
    _inMemory = true;
    Compiling compiling(_compiling, file);
    _tree = CompileObjectTree(std::move(document), std::move(file), kind(), name());
}

std::unique_ptr<Template> Template::FromJson(Json document, std::string file) {
    auto result = std::make_unique<Template>();
    auto slash = file.rfind('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    if (stem.size() > 5 && stem.ends_with(".json")) stem.resize(stem.size() - 5);
    // CompileDocument passes name() on as the default root name, so the name must be set first.
    result->SetName(stem);
    result->CompileDocument(std::move(document), std::move(file));
    return result;
}

bool Template::InUse() const {
    std::erase_if(_instances, [](const auto& token) { return !token->alive; });
    return !_instances.empty();
}

// Sweeps only when the list holds 64, 128, 256 and so on entries: 128 & 127 is 0, but 100 & 99 is
// 96.
void Template::AddInstance(const GameObject& root) {
    // Drop dead entries now and then so that a template spawned all run long keeps a short list.
    if (_instances.size() >= 64 && (_instances.size() & (_instances.size() - 1)) == 0)
        std::erase_if(_instances, [](const auto& token) { return !token->alive; });
    _instances.push_back(root.liveness());
}

size_t Template::liveInstanceCount() const {
    return static_cast<size_t>(
        std::count_if(_instances.begin(), _instances.end(), [](const auto& token) { return token->alive; }));
}

std::unique_ptr<SceneAsset> SceneAsset::FromJson(Json document, std::string file) {
    auto result = std::make_unique<SceneAsset>();
    result->CompileDocument(std::move(document), std::move(file));
    return result;
}

bool SceneAsset::InUse() const {
    Runtime* runtime = Runtime::TryCurrent();
    // Without a runtime no handle can be looked up, so all are dropped and the asset counts as
    // unused.
    std::erase_if(_sceneHandles, [&](int handle) { return !runtime || !runtime->scenes().Find(handle); });
    return !_sceneHandles.empty();
}

}  // namespace Engine
