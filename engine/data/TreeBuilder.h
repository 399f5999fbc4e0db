// The four-phase builder behind Instantiate and scene loads: builds the objects of a compiled tree (nested
// instances each with their own id scope), reads the component fields, resolves the references.
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/data/ConstructionScope.h"
#include "engine/data/ObjectTree.h"
#include "engine/data/PathContext.h"

namespace Engine {

class Component;
class GameObject;
struct SceneData;
struct TypeInfo;

class TreeBuilder final : public PathContext {
public:
    explicit TreeBuilder(ConstructionScope& construction);
    ~TreeBuilder() override;

    // Phase 1: the object at `index` of `tree` and its descendants, under `parent` or as a root of `scene`.
    GameObject& Build(const ObjectTree& tree, int index, GameObject* parent, SceneData& scene);
    // Phases 2 and 3.
    void ReadFields();
    void ResolveReferences();
    // Throws away every tree built so far (after a fault).
    void Discard();

    // Templates placed while building, each with the root of its instance.
    const std::vector<std::pair<Template*, GameObject*>>& instances() const { return _instances; }

    void DeferReference(const Json& node, const std::type_info& expected, std::function<bool(Object*)> assign,
                        std::string expectation) override;
    Json WriteReference(const Object* target) override;
    Asset* LoadAsset(std::string_view path, const std::type_info& expected) override;

    // The first live component of `object` whose registered type is `type` or derives from it.
    static Component* FindComponent(const GameObject& object, const TypeInfo& type);

private:
    struct Scope;
    struct FieldTask;
    struct PendingReference;

    GameObject& Build(Scope& scope, int index, GameObject* parent, SceneData& scene, int depth);
    void Apply(GameObject& object, const TreeProperties& properties, bool name);
    void Override(Scope& outer, Scope& inner, const TreeOverride& override);
    GameObject& Locate(Scope& scope, const std::string& path);

    ConstructionScope& _construction;
    std::vector<std::unique_ptr<Scope>> _scopes;  // the top-level scopes; nested ones hang off them
    std::vector<GameObject*> _tops;
    std::vector<FieldTask> _fieldTasks;
    std::vector<PendingReference> _references;
    std::vector<std::pair<Template*, GameObject*>> _instances;
    Scope* _scope = nullptr;  // the id scope of the fields being read
};

}  // namespace Engine
