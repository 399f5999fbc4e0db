// Default text forms of values (ToText), formatted type names and enumeration member names.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Math.h"

namespace Engine {

class Object;

// The demangled C++ name of a type, namespaces kept ("Quillfen::Game::PlayerStack").
std::string FullTypeName(const std::type_info& type);
// The demangled name with every namespace and enclosing class stripped, template arguments kept
// ("EventBus<LevelStartEvent>").
std::string FormattedTypeName(const std::type_info& type);
std::string StripNamespaces(std::string_view demangled);

template <typename T>
std::string FullTypeName() {
    return FullTypeName(typeid(T));
}
template <typename T>
std::string FormattedTypeName() {
    return FormattedTypeName(typeid(T));
}

// Member names of an enumeration, declared once with ENGINE_ENUM next to the enumeration.
template <typename E>
struct EnumText {
    static constexpr bool known = false;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && EnumText<E>::known;

template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [member, name] : EnumText<E>::Entries())
        if (member == value) return name;
    return {};
}

// Parses a member name; returns false when the name is not a member.
template <NamedEnum E>
bool EnumParse(std::string_view name, E& out) {
    for (const auto& [member, memberName] : EnumText<E>::Entries())
        if (memberName == name) {
            out = member;
            return true;
        }
    return false;
}

std::string ToText(bool value);
std::string ToText(int value);
std::string ToText(long value);
std::string ToText(long long value);
std::string ToText(unsigned value);
std::string ToText(unsigned long value);
std::string ToText(unsigned long long value);
std::string ToText(float value);
std::string ToText(double value);
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const char* value) { return value ? value : ""; }
std::string ToText(const Vector2& value);
std::string ToText(const Vector3& value);
std::string ToText(const Quaternion& value);
std::string ToText(const Color& value);
// "name (TypeName)", or "null" for an absent object.
std::string ToText(const Object* value);

template <typename E>
    requires std::is_enum_v<E>
std::string ToText(E value) {
    if constexpr (NamedEnum<E>) {
        auto name = EnumName(value);
        if (!name.empty()) return std::string(name);
    }
    return ToText(static_cast<long long>(value));
}

}  // namespace Engine

#define ENGINE_DETAIL_PARENS ()
#define ENGINE_DETAIL_EXPAND(...) \
    ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(ENGINE_DETAIL_EXPAND3(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND3(...) \
    ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(ENGINE_DETAIL_EXPAND2(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND2(...) \
    ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(ENGINE_DETAIL_EXPAND1(__VA_ARGS__))))
#define ENGINE_DETAIL_EXPAND1(...) __VA_ARGS__
#define ENGINE_FOR_EACH(macro, context, ...) \
    __VA_OPT__(ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FOR_EACH(macro, context, __VA_ARGS__)))
#define ENGINE_DETAIL_FOR_EACH(macro, context, first, ...) \
    macro(context, first) __VA_OPT__(ENGINE_DETAIL_FOR_EACH_AGAIN ENGINE_DETAIL_PARENS(macro, context, __VA_ARGS__))
#define ENGINE_DETAIL_FOR_EACH_AGAIN() ENGINE_DETAIL_FOR_EACH
#define ENGINE_DETAIL_ENUM_ENTRY(E, member) std::pair<E, std::string_view>{E::member, #member},

// Declares the member names of an enumeration; use at global namespace scope:
//   ENGINE_ENUM(Quillfen::Game::LevelType, Normal, Tutorial, Bonus)
#define ENGINE_ENUM(E, ...)                                                                \
    template <>                                                                            \
    struct Engine::EnumText<E> {                                                           \
        static constexpr bool known = true;                                                \
        static std::span<const std::pair<E, std::string_view>> Entries() {                 \
            static const std::pair<E, std::string_view> entries[] = {                      \
                ENGINE_FOR_EACH(ENGINE_DETAIL_ENUM_ENTRY, E, __VA_ARGS__)};                \
            return entries;                                                                \
        }                                                                                  \
    };
