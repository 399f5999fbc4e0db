// Serialisable types by name with their base type: components and assets that authored data creates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Text.h"

namespace Engine {

class Asset;
class Component;
class GameObject;

struct TypeInfo {
    std::string name;      // formatted type name ("PlayerMovement")
    std::string baseName;  // formatted name of the registered base, empty for the roots
    const std::type_info* type = nullptr;
    bool isComponent = false;                             // a Component type (abstract ones too)
    std::function<Component&(GameObject&)> addComponent;  // for components
    std::function<std::unique_ptr<Asset>()> createAsset;  // for assets
};

class TypeRegistry {
public:
    static int Register(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    // True when `name` is `baseName` or derives from it through registered bases.
    static bool IsA(std::string_view name, std::string_view baseName);
    static const std::vector<TypeInfo>& All();

    template <typename T, typename Base>
    static int RegisterComponent();
    template <typename T, typename Base>
    static int RegisterAsset();
};

}  // namespace Engine

#include "engine/data/Asset.h"
#include "engine/scene/GameObject.h"

template <typename T, typename Base>
int Engine::TypeRegistry::RegisterComponent() {
    static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, T>);
    TypeInfo info;
    info.name = FormattedTypeName<T>();
    info.baseName = std::is_same_v<T, Base> ? "" : FormattedTypeName<Base>();
    info.type = &typeid(T);
    info.isComponent = true;
    if constexpr (!std::is_abstract_v<T>)
        info.addComponent = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    return Register(std::move(info));
}

template <typename T, typename Base>
int Engine::TypeRegistry::RegisterAsset() {
    static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Asset, T>);
    TypeInfo info;
    info.name = FormattedTypeName<T>();
    info.baseName = std::is_same_v<T, Base> ? "" : FormattedTypeName<Base>();
    info.type = &typeid(T);
    if constexpr (!std::is_abstract_v<T>) info.createAsset = [] { return std::unique_ptr<Asset>(new T()); };
    return Register(std::move(info));
}

// Registers a component type and its base for authored data (at namespace scope, in the .cpp file).
#define ENGINE_REGISTER_COMPONENT(Type, Base)                               \
    static const int ENGINE_DETAIL_REG_CONCAT(engineComponent_, __LINE__) = \
        ::Engine::TypeRegistry::RegisterComponent<Type, Base>()
#define ENGINE_REGISTER_ASSET(Type, Base)                               \
    static const int ENGINE_DETAIL_REG_CONCAT(engineAsset_, __LINE__) = \
        ::Engine::TypeRegistry::RegisterAsset<Type, Base>()
#define ENGINE_DETAIL_REG_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_REG_CONCAT(a, b) ENGINE_DETAIL_REG_CONCAT2(a, b)
