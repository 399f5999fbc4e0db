/*
 * Creates objects, places them under an owner and keeps their active state in step with their
 * ancestors. An object belongs to its parent's child list or, as a root, to its scene. Changes are
 * stored in the object first and reported to the current runtime afterwards, so whatever the
 * runtime then does sees the finished state.
 */
#include "engine/scene/GameObject.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/LayerNames.h"

namespace Engine {

GameObject::GameObject(std::string name) {
    _name = std::move(name);
    auto transform = std::make_unique<Transform>();
    // The Transform is wired up by hand instead of through Attach, which would report it to the
    // runtime while the object still has no parent or scene.
    transform->_gameObject = this;
    transform->_objectActive = _activeInHierarchy;
    _transform = transform.get();
    ComponentIndex::Register(*transform);
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components, so that nothing outlives what it belongs to.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    // Taken before ownership moves into a list; the object itself stays at the same address.
    GameObject& created = *object;
    if (parent) {
        GameObject& parentObject = parent->gameObject();
        created._parent = &parentObject;
        created._scene = parentObject._scene;
        // A new object's own flag is true, so its state in the hierarchy is simply the parent's.
        created.SetActiveInHierarchy(parentObject._activeInHierarchy);
        parentObject._children.push_back(std::move(object));
    } else {
        SceneData* scene = &runtime.scenes().activeData();
        created._scene = scene;
        scene->roots.push_back(std::move(object));
    }
    // During construction the object is left unawakened here; otherwise it is awakened once it has
    // its owner and scene.
    if (!runtime.constructing()) runtime.Awaken(created);
    return created;
}

Scene GameObject::scene() const {
    // Handle 0, which the registry never gives out, stands for no scene.
    return Scene(_scene ? _scene->handle : 0);
}

void GameObject::SetTag(std::string tag) {
    // An empty tag means "Untagged"; any other tag must be defined, or the old one stays and an
    // exception is thrown.
    if (tag.empty()) tag = "Untagged";
    if (!LayerNames::IsTag(tag)) throw Exception("Tag: " + tag + " is not defined.");
    _tag = std::move(tag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw ArgumentOutOfRangeError(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    if (_layer != layer) ++s_layerVersion;
    _layer = layer;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // The runtime needs the old state too: under an inactive parent the object's own flag changes
    // but its state in the hierarchy does not.
    bool wasActive = _activeInHierarchy;
    _activeSelf = active;
    UpdateActiveInHierarchy();
    Runtime::Current().ActiveChanged(*this, wasActive);
}

void GameObject::UpdateActiveInHierarchy() {
    // The object is updated before its children, since each child reads its parent's fresh result.
    SetActiveInHierarchy(_activeSelf && (!_parent || _parent->_activeInHierarchy));
    for (auto& child : _children) child->UpdateActiveInHierarchy();
}

void GameObject::SetActiveInHierarchy(bool active) {
    _activeInHierarchy = active;
    for (auto& component : _components) component->_objectActive = active;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Owner, active copy, index entry and list entry are all in place before ComponentAdded is
    // called.
    component->_gameObject = this;
    component->_objectActive = _activeInHierarchy;
    ComponentIndex::Register(*component);
    Component& added = *component;
    _components.push_back(std::move(component));
    Runtime::Current().ComponentAdded(added);
}

}  // namespace Engine
