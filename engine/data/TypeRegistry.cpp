/*
 * Keeps the type descriptions in one list, which is searched from the front. Pointers from Find
 * lead into that list, so they hold only until a new registration makes it grow.
 */
#include "engine/data/TypeRegistry.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<TypeInfo>& Types() {
    // Created on first use, so static initialisers in other .cpp files can register in whatever
    // order they run.
    static std::vector<TypeInfo> types;
    return types;
}
}  // namespace

int TypeRegistry::Register(TypeInfo info) {
    auto& types = Types();
    auto it =
        std::find_if(types.begin(), types.end(), [&](const TypeInfo& t) { return t.name == info.name; });
    // A repeated name replaces the entry in place and keeps its index.
    if (it != types.end()) {
        *it = std::move(info);
        return static_cast<int>(it - types.begin());
    }
    types.push_back(std::move(info));
    return static_cast<int>(types.size()) - 1;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    for (const auto& t : Types())
        if (*t.type == type) return &t;
    return nullptr;
}

bool TypeRegistry::IsA(std::string_view name, std::string_view baseName) {
    if (name == baseName) return true;
    // The walk ends with false at the first name that is not registered.
    for (const TypeInfo* t = Find(name); t; t = Find(t->baseName))
        if (t->baseName == baseName) return true;
    return false;
}

const std::vector<TypeInfo>& TypeRegistry::All() {
    return Types();
}

}  // namespace Engine
