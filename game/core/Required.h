// The object behind an authored reference that gameplay code expects to be set: an empty or destroyed
// one raises the platform's null-reference error instead of being dereferenced.
#pragma once

#include "engine/core/Exception.h"
#include "engine/core/Object.h"

namespace Quillfen::Game::Core {

template <typename T>
T& Required(T* object) {
    if (!Engine::IsAlive(object)) throw Engine::NullReferenceError();
    return *object;
}

}  // namespace Quillfen::Game::Core
