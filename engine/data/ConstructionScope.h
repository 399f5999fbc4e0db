// Building object trees without life-cycle calls: while a scope lives the runtime calls no Awake, OnEnable
// or other hook on new objects, and a tree that fails half-way can be thrown away without any call.
#pragma once

#include <string>

namespace Engine {

class GameObject;
struct SceneData;

class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

    // Ends the construction before the scope does (to wake the tree up).
    void End();

    // A new object under `parent`, or a root of `scene` when there is no parent.
    GameObject& Create(std::string name, GameObject* parent, SceneData& scene);
    // Frees a tree built in this scope at once: no hook runs, its handles report absent.
    void Discard(GameObject& root);
    // Sets the active flag without life-cycle calls (the tree wakes up later).
    void SetActive(GameObject& object, bool active);

private:
    bool _ended = false;
};

}  // namespace Engine
