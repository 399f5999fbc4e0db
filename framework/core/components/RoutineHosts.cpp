#include "framework/core/components/RoutineHosts.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::Utility {

namespace {
// The host while it exists; during quitting there is none, which is the platform's null-reference error.
template <typename Host>
Host& Required(Host* host) {
    if (!Engine::IsAlive(host)) throw Engine::NullReferenceError();
    return *host;
}
}  // namespace

namespace Extensions {

Engine::RoutineHandle StartCoroutineIn(Engine::Routine routine, Engine::Behaviour& host) {
    return host.StartRoutine(std::move(routine));
}
void StopCoroutineIn(Engine::RoutineHandle handle, Engine::Behaviour& host) {
    host.StopRoutine(handle);
}

Engine::RoutineHandle StartCoroutineInGlobalSurrogate(Engine::Routine routine) {
    return StartCoroutineIn(std::move(routine), Required(GlobalRoutineHost::Instance()));
}
void StopCoroutineInGlobalSurrogate(Engine::RoutineHandle handle) {
    StopCoroutineIn(handle, Required(GlobalRoutineHost::Instance()));
}
Engine::RoutineHandle StartCoroutineInSceneSurrogate(Engine::Routine routine) {
    return StartCoroutineIn(std::move(routine), Required(SceneRoutineHost::Instance()));
}
void StopCoroutineInSceneSurrogate(Engine::RoutineHandle handle) {
    StopCoroutineIn(handle, Required(SceneRoutineHost::Instance()));
}

}  // namespace Extensions

}  // namespace Quillfen::Vessant::Common::Utility

namespace U = Quillfen::Vessant::Common::Utility;
ENGINE_REGISTER_COMPONENT(U::GlobalRoutineHost, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(U::SceneRoutineHost, Engine::Behaviour);
