// The analytics service's scene component: its switches and its survival across scene changes.
#include "sdk/services/AnalyticsServiceHost.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace Quillfen::SDK::Services {

void AnalyticsServiceHost::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("logEvents", logEvents);
}

void AnalyticsServiceHost::Awake() {
    if (!transform().parent()) Engine::DontDestroyOnLoad(gameObject());
}

ENGINE_REGISTER_COMPONENT(AnalyticsServiceHost, Engine::Behaviour);

}  // namespace Quillfen::SDK::Services
