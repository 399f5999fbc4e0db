// Queries over sequences of points, transforms, scene objects and components: nearest and farthest
// selection, and component look-ups on the elements' scene objects.
#pragma once

#include <ranges>
#include <type_traits>

#include "engine/core/Exception.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "framework/core/queries/SelectionUtilities.h"

namespace Quillfen::Vessant::Common::Utility::SceneQueryExtensions {

namespace detail {

// Raw pointers and handles (Engine::Ref).
template <typename P>
concept PointerLike = std::is_pointer_v<P> || requires(const P& p) {
    *p.get();
};

template <PointerLike P>
auto* Deref(const P& pointer) {
    if constexpr (requires { pointer.get(); })
        return pointer.get();
    else
        return pointer;
}

// The live object an element names; an empty or destroyed element is the platform's null-reference error.
template <PointerLike P>
auto& Alive(const P& element) {
    auto* object = Deref(element);
    if (!Engine::IsAlive(object)) throw Engine::NullReferenceError();
    return *object;
}

// The scene object of a component, a scene object, or anything that reports one through gameObject().
template <typename E>
Engine::GameObject& OwnerOf(const E& element) {
    if constexpr (PointerLike<E>) {
        auto& object = Alive(element);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(object)>, Engine::GameObject>)
            return object;
        else
            return object.gameObject();
    } else {
        static_assert(std::is_same_v<E, Engine::RaycastHit>, "components, scene objects or ray-cast hits");
        // A hit reports the body's transform when the collider has a body, else the collider's.
        return Alive(element.transform).gameObject();
    }
}

inline Engine::Vector3 PointOf(const Engine::Vector3& point) {
    return point;
}
template <typename E>
Engine::Vector3 PointOf(const E& element) {
    auto& object = Alive(element);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(object)>, Engine::GameObject>)
        return object.transform().position();
    else
        return object.position();
}

inline float SquaredDistance(const Engine::Vector3& r, const Engine::Vector3& p) {
    const float dx = r.x - p.x, dy = r.y - p.y, dz = r.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace detail

// The element nearest to `reference` (points, transforms or scene objects); of several at the same
// distance the last wins. An empty sequence raises "Sequence contains no elements".
template <std::ranges::input_range R>
std::ranges::range_value_t<R> SelectClosest(R&& source, const Engine::Vector3& reference) {
    return SelectionUtilities::SelectFittest(
        std::forward<R>(source),
        [&](const auto& e) { return detail::SquaredDistance(reference, detail::PointOf(e)); },
        [](float leader, float contender) { return leader < contender; });
}
// The element farthest from `reference`; of several at the same distance the last wins.
template <std::ranges::input_range R>
std::ranges::range_value_t<R> SelectFarthest(R&& source, const Engine::Vector3& reference) {
    return SelectionUtilities::SelectFittest(
        std::forward<R>(source),
        [&](const auto& e) { return detail::SquaredDistance(reference, detail::PointOf(e)); },
        [](float leader, float contender) { return leader > contender; });
}

// Lazily, for each element (component, scene object or ray-cast hit) the T on its scene object, or null.
template <typename T, std::ranges::viewable_range R>
auto SelectComponent(R&& source) {
    return std::forward<R>(source) | std::views::transform([](const auto& e) -> T* {
               return detail::OwnerOf(e).template GetComponent<T>();
           });
}

// The first T found on the elements' scene objects, or null.
template <typename T, std::ranges::input_range R>
T* FirstComponentOrDefault(R&& source) {
    for (const auto& element : source)
        if (T* found = detail::OwnerOf(element).template GetComponent<T>()) return found;
    return nullptr;
}
// The same; none found raises "Sequence contains no elements".
template <typename T, std::ranges::input_range R>
T* FirstComponent(R&& source) {
    if (T* found = FirstComponentOrDefault<T>(std::forward<R>(source))) return found;
    throw Engine::InvalidOperationError("Sequence contains no elements");
}

}  // namespace Quillfen::Vessant::Common::Utility::SceneQueryExtensions
