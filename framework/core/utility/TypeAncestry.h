// Finding the closed form of a generic base among the registered ancestors of a type. C++ keeps no base
// list at run time, so the walk follows the bases recorded in Engine::TypeRegistry.
#pragma once

#include <string_view>
#include <typeinfo>

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::Utility::Extensions {

// Walks from `type` through its registered bases and reports the first whose formatted name is the
// generic `targetOpenGenericType` closed over arguments ("SingletonModule" finds
// "SingletonModule<EventBusConfigModule>"). False when the type is unregistered or no such base is
// registered on its chain.
bool TryGetClosedGenericAncestorType(const std::type_info& type, std::string_view targetOpenGenericType,
                                     const Engine::TypeInfo*& foundClosedGenericType);

}  // namespace Quillfen::Vessant::Common::Utility::Extensions
