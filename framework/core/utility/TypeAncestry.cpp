/*
 * Follows a type's recorded base names upward, one registry lookup per step, until a name matches
 * the generic or the chain ends; the starting type itself is tested first.
 */
#include "framework/core/utility/TypeAncestry.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

bool TryGetClosedGenericAncestorType(const std::type_info& type, std::string_view targetOpenGenericType,
                                     const Engine::TypeInfo*& foundClosedGenericType) {
    // Cleared up front, so a false return leaves null rather than a stale pointer.
    foundClosedGenericType = nullptr;
    const Engine::TypeInfo* current = Engine::TypeRegistry::Find(type);
    // A registry whose bases form a cycle would loop; no chain is longer than the registry.
    for (size_t steps = 0; current && steps <= Engine::TypeRegistry::All().size(); ++steps) {
        const std::string_view name = current->name;
        // The size check keeps the index valid and requires text after '<'; testing for '<'
        // rejects longer names that merely begin with the target.
        if (name.size() > targetOpenGenericType.size() + 1 && name.starts_with(targetOpenGenericType) &&
            name[targetOpenGenericType.size()] == '<') {
            foundClosedGenericType = current;
            return true;
        }
        if (current->baseName.empty()) break;
        current = Engine::TypeRegistry::Find(current->baseName);
    }
    return false;
}

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
