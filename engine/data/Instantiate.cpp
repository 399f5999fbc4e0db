/*
 * Turns authored trees into live objects, either one template or all roots of a scene file. Both
 * paths record new instances only once building has succeeded, and wake the objects last. A fault
 * while building, reading fields or resolving references discards the builder's work and is thrown
 * on to the caller.
 */
#include "engine/data/Instantiate.h"

#include "engine/data/Template.h"
#include "engine/data/TreeBuilder.h"
#include "engine/runtime/Runtime.h"

namespace Engine {

namespace {

SceneData& ActiveSceneData() {
    Runtime& runtime = Runtime::Current();
    return runtime.scenes().activeData();
}

// Tells each template nested in the tree which root was built from it. It runs after the last step
// that can discard the tree, so no discarded root is recorded.
void RecordInstances(const TreeBuilder& builder) {
    for (const auto& [nested, root] : builder.instances()) nested->AddInstance(*root);
}

GameObject& InstantiateTemplate(const Template& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
    Template& source = const_cast<Template&>(original);
    const ObjectTree& tree = source.Tree();
    if (parent && !parent->IsAlive()) throw Exception("Instantiate: the parent has been destroyed");
    // Declared before the builder and the try block, so that after a fault Discard still runs
    // inside the construction and the destructor ends it afterwards.
    ConstructionScope construction;
    TreeBuilder builder(construction);
    GameObject* root = nullptr;
    try {
        // Only the first root is built, so a template's tree must have at least one.
        root = &builder.Build(tree, tree.roots.front(), parent ? &parent->gameObject() : nullptr,
                              ActiveSceneData());
        root->SetName(root->name() + "(Clone)");
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
        builder.ReadFields();
        builder.ResolveReferences();
    } catch (...) {
        builder.Discard();
        throw;
    }
    // Must come before Awaken, since hooks are held back while the construction lasts.
    construction.End();
    RecordInstances(builder);
    source.AddInstance(*root);
    Runtime::Current().Awaken(*root);
    return *root;
}

}  // namespace

GameObject& Instantiate(const Template& original, Transform* parent) {
    return InstantiateTemplate(original, parent, nullptr, nullptr);
}

GameObject& Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return InstantiateTemplate(original, parent, &position, &rotation);
}

std::vector<GameObject*> InstantiateScene(SceneAsset& file, Scene scene) {
    SceneData* data = scene.Data();
    if (!data) throw Exception("InstantiateScene: the scene is not valid");
    const ObjectTree& tree = file.Tree();
    ConstructionScope construction;
    TreeBuilder builder(construction);
    std::vector<GameObject*> roots;
    roots.reserve(tree.roots.size());
    try {
        // Every root is built before any field is read, so references between roots find their
        // targets.
        for (int root : tree.roots) roots.push_back(&builder.Build(tree, root, nullptr, *data));
        builder.ReadFields();
        builder.ResolveReferences();
    } catch (...) {
        builder.Discard();
        throw;
    }
    construction.End();
    RecordInstances(builder);
    file.AddScene(scene.handle());
    Runtime::Current().Awaken(roots);
    return roots;
}

}  // namespace Engine
