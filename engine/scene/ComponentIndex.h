// Integer ids of component types and, per type, the components that exist, in creation order. Component
// look-ups by type (GetComponent, FindObjectsOfType) answer from these instead of a dynamic_cast over
// every component: whether one type is another is learnt once per pair of types, then read from a table.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Component;

class ComponentIndex {
public:
    // The id of a C++ type, given out on first use; the same for typeid(T) of an object and for T.
    static int IdOf(const std::type_info& type);
    template <typename T>
    static int IdOf() {
        static const int id = IdOf(typeid(T));
        return id;
    }

    // The component as a T, or null when it is not one. No dynamic_cast once the pair of types is known
    // (except for a T that Component is a virtual base of, or that is not a component at all).
    template <typename T>
    static T* As(Component* component) {
        if constexpr (std::is_same_v<T, Component>) {
            return component;
        } else {
            std::int8_t& known = Relation(TypeOf(*component), IdOf<T>());
            if (known < 0) known = dynamic_cast<T*>(component) != nullptr;
            if (!known) return nullptr;
            if constexpr (requires { static_cast<T*>(std::declval<Component*>()); })
                return static_cast<T*>(component);
            else
                return dynamic_cast<T*>(component);
        }
    }

    // Calls visit(instances) for each type whose components are T's, with that type's components in
    // creation order (null where one has left). The visit must not add or free components.
    template <typename T, typename Visit>
    static void ForEachListOfType(Visit&& visit) {
        const int target = IdOf<T>();
        for (int type = 0; type < TypeCount(); ++type) {
            const std::vector<Component*>& instances = InstancesOf(type);
            if (instances.empty()) continue;
            std::int8_t& known = Relation(type, target);
            if (known < 0) known = Resolve<T>(instances);
            if (known > 0) visit(instances);  // unknown only while the list holds none alive
        }
    }

    // Calls visit(component, asT) for every registered component that is a T: type by type, each type's
    // components in creation order (merge across types by instance id where order matters). The visit
    // must not add or free components.
    template <typename T, typename Visit>
    static void ForEachOfType(Visit&& visit) {
        ForEachListOfType<T>([&](const std::vector<Component*>& instances) {
            for (Component* c : instances)
                if (c) visit(*c, *As<T>(c));
        });
    }

    // Book-keeping of GameObject and Component: a component enters when attached, leaves when freed.
    static void Register(Component& component);
    static void Unregister(Component& component);

private:
    static int TypeOf(const Component& component);
    // Drops the holes and writes each component's slot.
    static void Renumber(std::vector<Component*>& components);
    static int TypeCount();
    // The components of one exact type, in creation order (null where one has left).
    static const std::vector<Component*>& InstancesOf(int type);
    // 1 when every object of the first type is one of the second, 0 when none is, -1 not yet known.
    static std::int8_t& Relation(int type, int target);
    template <typename T>
    static std::int8_t Resolve(const std::vector<Component*>& instances) {
        for (Component* c : instances)
            if (c) return dynamic_cast<T*>(c) != nullptr;
        return -1;
    }
};

}  // namespace Engine
