// Methods that authored data may name: a persistent event listener calls "Type.Method" on its target.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class MethodRegistry {
public:
    // Calls the method on the target with the arguments packed as a std::tuple<Args...>.
    using Invoker = std::function<void(Object& target, const void* arguments)>;

    template <typename T, typename... Args>
    static int Register(std::string name, void (T::*method)(Args...)) {
        Entries().push_back({std::move(name), &typeid(std::tuple<std::decay_t<Args>...>),
                             [](Object& o) { return dynamic_cast<T*>(&o) != nullptr; },
                             [method](Object& o, const void* arguments) {
                                 std::apply([&](const auto&... a) { (dynamic_cast<T&>(o).*method)(a...); },
                                            *static_cast<const std::tuple<std::decay_t<Args>...>*>(arguments));
                             }});
        return static_cast<int>(Entries().size());
    }

    // The method of that name whose class the target is (or derives from) and whose parameters match.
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
        std::function<bool(Object&)> accepts;
        Invoker invoke;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};

}  // namespace Engine

// Makes a method callable from authored data by its name: ENGINE_REGISTER_METHOD(DebugMenu, NextLevel);
#define ENGINE_REGISTER_METHOD(Type, Method)                                  \
    static const int ENGINE_DETAIL_METHOD_CONCAT(engineMethod_, __LINE__) = \
        ::Engine::MethodRegistry::Register(#Method, &Type::Method)
#define ENGINE_DETAIL_METHOD_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_METHOD_CONCAT(a, b) ENGINE_DETAIL_METHOD_CONCAT2(a, b)
