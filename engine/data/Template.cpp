#include "engine/data/Template.h"

#include <algorithm>

#include "engine/data/AssetDatabase.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

ObjectTreeAsset::~ObjectTreeAsset() = default;

const ObjectTree& ObjectTreeAsset::Tree() {
    if (_tree) return *_tree;
    const std::string file = _memoryDocument ? _memoryFile : AssetDatabase::FileName(path());
    if (_compiling) throw Exception(file + ": $: the file nests itself");
    auto& stack = AssetDatabase::Current().compileStack();
    Json document =
        _memoryDocument ? *_memoryDocument : AssetDatabase::Current().ReadDocument(rootIndex(), path());
    _compiling = true;
    stack.push_back(path().empty() ? file : path());
    struct Done {
        ObjectTreeAsset& asset;
        std::vector<std::string>& stack;
        ~Done() {
            asset._compiling = false;
            stack.pop_back();
        }
    } done{*this, stack};
    _tree = CompileObjectTree(std::move(document), file, kind(), name());
    return *_tree;
}

bool ObjectTreeAsset::ReleaseUnused() {
    if (!_tree || _memoryDocument || _compiling || InUse()) return false;
    _tree.reset();
    return true;
}

void ObjectTreeAsset::SetDocument(Json document, std::string file) {
    _memoryDocument = std::make_unique<Json>(std::move(document));
    _memoryFile = std::move(file);
    _tree.reset();
}

std::unique_ptr<Template> Template::FromJson(Json document, std::string file) {
    auto result = std::make_unique<Template>();
    auto slash = file.rfind('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    if (stem.size() > 5 && stem.ends_with(".json")) stem.resize(stem.size() - 5);
    result->SetName(stem);
    result->SetDocument(std::move(document), std::move(file));
    result->Tree();
    return result;
}

bool Template::InUse() const {
    std::erase_if(_instances, [](const auto& token) { return !token->alive; });
    return !_instances.empty();
}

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
    result->SetDocument(std::move(document), std::move(file));
    result->Tree();
    return result;
}

bool SceneAsset::InUse() const {
    Runtime* runtime = Runtime::TryCurrent();
    std::erase_if(_sceneHandles, [&](int handle) { return !runtime || !runtime->FindScene(handle); });
    return !_sceneHandles.empty();
}

}  // namespace Engine
