/*
 * Lets code that is not a component start and stop routines by borrowing a host behaviour. The
 * surrogate functions fetch a singleton host, which is created on first use, and pass it to the
 * two plain functions that do the work.
 */
#include "framework/core/components/RoutineHosts.h"

#include "engine/core/Required.h"
#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::Utility {

namespace Extensions {

Engine::RoutineHandle StartCoroutineIn(Engine::Routine routine, Engine::Behaviour& host) {
    return host.StartRoutine(std::move(routine));
}
void StopCoroutineIn(Engine::RoutineHandle handle, Engine::Behaviour& host) {
    host.StopRoutine(handle);
}

// Instance() returns null once the application is quitting; Required turns that into an error
// before a host reference is formed.
Engine::RoutineHandle StartCoroutineInGlobalSurrogate(Engine::Routine routine) {
    return StartCoroutineIn(std::move(routine), Engine::Required(GlobalRoutineHost::Instance()));
}
void StopCoroutineInGlobalSurrogate(Engine::RoutineHandle handle) {
    StopCoroutineIn(handle, Engine::Required(GlobalRoutineHost::Instance()));
}
Engine::RoutineHandle StartCoroutineInSceneSurrogate(Engine::Routine routine) {
    return StartCoroutineIn(std::move(routine), Engine::Required(SceneRoutineHost::Instance()));
}
// The handle should come from the scene host that is still current, since Instance() can yield a
// different host after a scene unloads.
void StopCoroutineInSceneSurrogate(Engine::RoutineHandle handle) {
    StopCoroutineIn(handle, Engine::Required(SceneRoutineHost::Instance()));
}

}  // namespace Extensions

}  // namespace Quillfen::Vessant::Common::Utility

namespace U = Quillfen::Vessant::Common::Utility;
ENGINE_REGISTER_COMPONENT(U::GlobalRoutineHost, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(U::SceneRoutineHost, Engine::Behaviour);
