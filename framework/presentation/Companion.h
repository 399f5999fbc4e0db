// Components that a presentation component needs beside it on its object (a menu's canvas): authored
// objects carry them; an object built without one gets it when the component wakes up.
#pragma once

#include "engine/data/ConstructionScope.h"
#include "engine/scene/GameObject.h"

namespace Quillfen::Vessant::Common::Presentation {

// The T on the component's object, added when missing. Called from Awake: the component is added without
// a wake-up of its own, so the activation pass under way wakes it after the components before it, in order,
// as if it had been authored on the object.
template <typename T>
T& RequireCompanion(Engine::Component& owner) {
    if (T* existing = owner.GetComponent<T>()) return *existing;
    Engine::ConstructionScope scope;
    return owner.gameObject().AddComponent<T>();
}

}  // namespace Quillfen::Vessant::Common::Presentation
