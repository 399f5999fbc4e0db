/*
 * Searches a hierarchy for descendants by tag or layer, and a single scene object for a component
 * by run-time type. Both descendant searches share one recursive walk and differ only in the
 * predicate they pass.
 */
#include "framework/core/queries/HierarchyQueries.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

namespace {

// A child is added before its own descendants: with B and C under the parent and D under B, the
// result is B, D, C.
template <typename Match>
void CollectDescendants(const Engine::GameObject& parent, const Match& matches,
                        std::vector<Engine::Transform*>& found) {
    for (const auto& child : parent.children()) {
        // This leaves out the destroyed child's whole subtree too.
        if (!child->IsAlive()) continue;
        if (matches(*child)) found.push_back(&child->transform());
        CollectDescendants(*child, matches, found);
    }
}

bool IsOfType(const Engine::Component& component, const std::type_info& type) {
    const std::type_info& actual = typeid(component);
    // An exact match needs no registry entry; a derived type matches only through the registry, by
    // formatted name.
    if (actual == type) return true;
    return Engine::TypeRegistry::IsA(Engine::FormattedTypeName(actual), Engine::FormattedTypeName(type));
}

}  // namespace

std::vector<Engine::Transform*> GetChildsWithTag(const Engine::Transform& parent, std::string_view tag) {
    std::vector<Engine::Transform*> found;
    CollectDescendants(
        parent.gameObject(), [&](const Engine::GameObject& o) { return o.CompareTag(tag); }, found);
    return found;
}

std::vector<Engine::Transform*> GetChildsWithLayer(const Engine::Transform& parent, int layer) {
    std::vector<Engine::Transform*> found;
    CollectDescendants(
        parent.gameObject(), [&](const Engine::GameObject& o) { return o.layer() == layer; }, found);
    return found;
}

Engine::Component* MaybeGetComponent(const Engine::GameObject* object, const std::type_info& type) {
    if (!Engine::IsAlive(object)) return nullptr;
    // The first match in component order wins, so a derived component listed earlier comes before
    // an exact match.
    for (const auto& component : object->components())
        if (component->IsAlive() && IsOfType(*component, type)) return component.get();
    return nullptr;
}

Engine::Component* MaybeGetComponent(const Engine::Component* component, const std::type_info& type) {
    return Engine::IsAlive(component) ? MaybeGetComponent(&component->gameObject(), type) : nullptr;
}

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
