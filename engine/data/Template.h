// Object templates and scene files as assets: each keeps its compiled tree while something may use it.
// Engine::Instantiate (Instantiate.h) builds objects from a Template.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ObjectTree.h"

namespace Engine {

class GameObject;

class ObjectTreeAsset : public Asset {
public:
    ~ObjectTreeAsset() override;
    // The compiled tree, read from the file on first use. After a release the file is read again: the kept
    // tree comes back when the file and the templates compiled into it are unchanged.
    const ObjectTree& Tree();
    // Compiles the tree from the already parsed document of its file (the asset database's first load);
    // `source` is the key of the file's bytes.
    const ObjectTree& Compile(Json document, ContentKey source);
    // Whether the tree is held for use (not released).
    bool compiled() const { return _tree != nullptr; }
    bool compiling() const { return _compiling; }
    // Releases the compiled tree unless something uses it, keeping it with the asset database (see
    // AssetDatabase::ReleaseUnused); returns whether it did.
    bool ReleaseUnused();
    // Whether a released tree is kept for the next use.
    bool kept() const { return _kept != nullptr; }
    void DropKept();
    virtual bool InUse() const = 0;

protected:
    virtual TreeKind kind() const = 0;
    // Compiles a tree made in memory (tests, tools, the fuzz target); with no file to read again, it is
    // never released.
    void CompileDocument(Json document, std::string file);

private:
    // The kept tree, when its file still holds `source` and the templates compiled into it are the same.
    std::unique_ptr<ObjectTree> TakeKeptIfCurrent(const ContentKey& source);

    std::unique_ptr<ObjectTree> _tree;
    std::unique_ptr<ObjectTree> _kept;
    AssetDatabase* _keptBy = nullptr;
    AssetDatabase::KeptList::iterator _keptAt;
    ContentKey _source;  // of the file the tree (or the kept tree) was compiled from
    bool _inMemory = false;
    bool _compiling = false;
};

class Template final : public ObjectTreeAsset {
public:
    // A template compiled from a document in memory; `file` names it in messages.
    static std::unique_ptr<Template> FromJson(Json document, std::string file = "<memory>");

    // In use while an object built from it (directly or nested in another template) is alive.
    bool InUse() const override;
    void AddInstance(const GameObject& root);
    size_t liveInstanceCount() const;

protected:
    TreeKind kind() const override { return TreeKind::Template; }

private:
    mutable std::vector<std::shared_ptr<Liveness>> _instances;
};

// A scene file: {"objects": [...]}.
class SceneAsset final : public ObjectTreeAsset {
public:
    static std::unique_ptr<SceneAsset> FromJson(Json document, std::string file = "<memory>");

    // In use while a scene loaded from it is loaded (or still loading).
    bool InUse() const override;
    void AddScene(int handle) { _sceneHandles.push_back(handle); }

protected:
    TreeKind kind() const override { return TreeKind::Scene; }

private:
    mutable std::vector<int> _sceneHandles;
};

}  // namespace Engine
