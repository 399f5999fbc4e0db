// Searches of a transform hierarchy by tag or layer, and null-safe accessors that tolerate absent or
// destroyed objects.
#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/core/utility/ListExtensions.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

// Every descendant of `parent` (not `parent` itself) whose scene object has the tag (layer), depth-first
// in pre-order. Destroyed objects are skipped.
std::vector<Engine::Transform*> GetChildsWithTag(const Engine::Transform& parent, std::string_view tag);
std::vector<Engine::Transform*> GetChildsWithLayer(const Engine::Transform& parent, int layer);

namespace detail {
// The platform's list of T on active objects of the hierarchy, with the non-matching entries taken out by
// RemoveAtFast: the result is not in the platform's order.
template <typename T, typename Match>
std::vector<T*> FilterFast(std::vector<T*> list, Match&& matches) {
    for (size_t i = 0; i < list.size();) {
        if (matches(*list[i]))
            ++i;
        else
            ListUtility::RemoveAtFast(list, static_cast<int>(i));
    }
    return list;
}
}  // namespace detail

// The T on the component's scene object and its active descendants whose scene object has the tag (layer).
template <typename T>
std::vector<T*> GetComponentsInChildrenWithTag(const Engine::Component& component, std::string_view tag) {
    return detail::FilterFast(component.GetComponentsInChildren<T>(),
                              [&](const T& c) { return c.gameObject().CompareTag(tag); });
}
template <typename T>
std::vector<T*> GetComponentsInChildrenWithLayer(const Engine::Component& component, int layer) {
    return detail::FilterFast(component.GetComponentsInChildren<T>(),
                              [&](const T& c) { return c.gameObject().layer() == layer; });
}

// getter(object) when the object is alive (set and not destroyed), else defaultVal.
template <typename T, typename Getter, typename R>
R Maybe(T* object, Getter&& getter, R defaultVal) {
    return Engine::IsAlive(object) ? R(getter(object)) : defaultVal;
}
template <typename T, typename Getter, typename R>
R Maybe(const Engine::Ref<T>& object, Getter&& getter, R defaultVal) {
    return Maybe(object.get(), std::forward<Getter>(getter), std::move(defaultVal));
}

// The component's scene object, or null when the component is not alive.
inline Engine::GameObject* MaybeOwner(const Engine::Component* component) {
    return Engine::IsAlive(component) ? &component->gameObject() : nullptr;
}
inline Engine::Transform* MaybeTransform(const Engine::Component* component) {
    return Engine::IsAlive(component) ? &component->transform() : nullptr;
}
inline Engine::Transform* MaybeTransform(const Engine::GameObject* object) {
    return Engine::IsAlive(object) ? &object->transform() : nullptr;
}

// The TComp on the same scene object, or null when the starting object is not alive.
template <typename TComp>
TComp* MaybeGetComponent(const Engine::Component* component) {
    return Engine::IsAlive(component) ? component->GetComponent<TComp>() : nullptr;
}
template <typename TComp>
TComp* MaybeGetComponent(const Engine::GameObject* object) {
    return Engine::IsAlive(object) ? object->GetComponent<TComp>() : nullptr;
}
// By run-time type: a component whose type is `type` or registered as deriving from it.
Engine::Component* MaybeGetComponent(const Engine::Component* component, const std::type_info& type);
Engine::Component* MaybeGetComponent(const Engine::GameObject* object, const std::type_info& type);

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
