// Methods that authored data may name: a persistent event listener calls "Method" on its target, found by
// name, the target's type and the parameter list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class MethodRegistry {
public:
    // Identifies a parameter list whatever its references and qualifiers: (Collider&) and (const Collider&)
    // match. Pointers keep it usable with types that are only declared.
    template <typename... Args>
    using Key = std::tuple<std::remove_cvref_t<Args>*...>;
    // The arguments as the caller holds them: a tuple of pointers to each.
    template <typename... Args>
    using Pack = std::tuple<std::remove_reference_t<Args>*...>;
    // Calls the method on the target; `arguments` points at the caller's Pack.
    using Invoker = std::function<void(Object& target, const void* arguments)>;

    template <typename T, typename... Args>
    static int Register(std::string name, void (T::*method)(Args...)) {
        return Add(std::move(name), typeid(Key<Args...>), &Accepts<T>,
                   [method](Object& o, const void* arguments) {
                       std::apply([&](auto*... a) { (dynamic_cast<T&>(o).*method)(*a...); },
                                  *static_cast<const Pack<Args...>*>(arguments));
                   });
    }
    template <typename T, typename... Args>
    static int Register(std::string name, void (T::*method)(Args...) const) {
        return Add(std::move(name), typeid(Key<Args...>), &Accepts<T>,
                   [method](Object& o, const void* arguments) {
                       std::apply([&](auto*... a) { (dynamic_cast<const T&>(o).*method)(*a...); },
                                  *static_cast<const Pack<Args...>*>(arguments));
                   });
    }

    // The method of that name whose class the target is (or derives from) and whose parameters match
    // `arguments` (a Key type).
    static const Invoker* Find(Object& target, std::string_view name, const std::type_info& arguments) {
        for (const auto& e : Entries())
            if (e.name == name && *e.arguments == arguments && e.accepts(target)) return &e.invoke;
        return nullptr;
    }
    static bool Exists(std::string_view name) {
        for (const auto& e : Entries())
            if (e.name == name) return true;
        return false;
    }

private:
    struct Entry {
        std::string name;
        const std::type_info* arguments;
        bool (*accepts)(Object&);
        Invoker invoke;
    };
    template <typename T>
    static bool Accepts(Object& o) {
        return dynamic_cast<T*>(&o) != nullptr;
    }
    static int Add(std::string name, const std::type_info& arguments, bool (*accepts)(Object&),
                   Invoker invoke) {
        Entries().push_back({std::move(name), &arguments, accepts, std::move(invoke)});
        return static_cast<int>(Entries().size());
    }
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};

}  // namespace Engine

// Makes a method callable from authored data by its name: ENGINE_REGISTER_METHOD(DebugMenu, NextLevel);
#define ENGINE_REGISTER_METHOD(Type, Method)                                \
    static const int ENGINE_DETAIL_METHOD_CONCAT(engineMethod_, __LINE__) = \
        ::Engine::MethodRegistry::Register(#Method, &Type::Method)
#define ENGINE_DETAIL_METHOD_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_METHOD_CONCAT(a, b) ENGINE_DETAIL_METHOD_CONCAT2(a, b)
