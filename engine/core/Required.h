// The object behind a reference that code expects to be set (an editor-set field, a filled slot): an
// empty one, or an engine object already destroyed, raises the platform's null-reference error instead of
// being dereferenced.
#pragma once

#include <type_traits>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"

namespace Engine {

template <typename T>
T& Required(T* object) {
    if constexpr (std::is_base_of_v<Object, T>) {
        if (!IsAlive(object)) throw NullReferenceError();
    } else {
        if (!object) throw NullReferenceError();
    }
    return *object;
}

}  // namespace Engine
