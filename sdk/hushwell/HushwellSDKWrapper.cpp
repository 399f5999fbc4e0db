// The SDK start-up wrapper: the start-up hook that spawns its resource, and the spawning of the three
// service wrappers.
#include "sdk/hushwell/HushwellSDKWrapper.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Reflector.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"

namespace Quillfen::SDK::Hushwell {

namespace {
// Instantiates one authored prefab, or throws an error naming the field that was left unset. The
// start-up hook loads a template resource and instantiates it; the wrapper's Awake then uses this
// helper for the analytics, social and attribution prefabs in turn. An unset prefab therefore ends
// Awake at that point, with the earlier ones already spawned.
void Spawn(Engine::Template* prefab, const char* field) {
    if (!prefab)
        throw Engine::NullReferenceError(std::string("HushwellSDKWrapper: ") + field + " is not set.");
    Engine::Instantiate(*prefab);
}
}  // namespace

void HushwellSDKWrapper::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("gameAnalyticsWrapperPrefab", gameAnalyticsWrapperPrefab);
    r.Field("facebookSDKWrapperPrefab", facebookSDKWrapperPrefab);
    r.Field("appsFlyerWrapperPrefab", appsFlyerWrapperPrefab);
    r.Field("enableInEditor", enableInEditor);
}

void HushwellSDKWrapper::OnRuntimeMethodLoad() {
    Engine::Template* resource = Engine::Resources::Load<Engine::Template>(ResourcePath);
    // A missing resource stops start-up with an error that names its path, instead of leaving the
    // services silently absent.
    if (!resource)
        throw Engine::NullReferenceError(std::string("No template resource \"") + ResourcePath +
                                         "\" to spawn.");
    Engine::Instantiate(*resource);
}

void HushwellSDKWrapper::Awake() {
    // The base has to run first, since the IsAlive test below relies on it to have sorted out
    // duplicates.
    GlobalSingleton::Awake();
    if (!IsAlive()) return;  // a duplicate, already removing itself
    if (Engine::Application::isEditor() && !enableInEditor) {
        Engine::Log::Info("HushwellSDKWrapper: disabled in the editor; removing itself.");
        Engine::Destroy(gameObject());
        // Returning here keeps all three service prefabs from being spawned in the editor.
        return;
    }
    Spawn(gameAnalyticsWrapperPrefab, "gameAnalyticsWrapperPrefab");
    Spawn(facebookSDKWrapperPrefab, "facebookSDKWrapperPrefab");
    Spawn(appsFlyerWrapperPrefab, "appsFlyerWrapperPrefab");
}

ENGINE_REGISTER_COMPONENT(HushwellSDKWrapper, Engine::Behaviour);

// Runs the hook once the first scene is there, so no scene has to contain the wrapper.
ENGINE_STARTUP_HOOK(AfterFirstScene, &HushwellSDKWrapper::OnRuntimeMethodLoad);

}  // namespace Quillfen::SDK::Hushwell
