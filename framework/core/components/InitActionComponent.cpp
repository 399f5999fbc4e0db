/*
 * Runs a subclass's action from whichever start-up hook matches actionTime; the other two hooks
 * then do nothing. DestroyOnInit supplies an action that logs its game object and then destroys
 * it, at once or at the end of the frame.
 */
#include "framework/core/components/InitActionComponent.h"

#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Log.h"

namespace Quillfen::Vessant::Common::Utility {

// Each hook ends with the action: DestroyOnInit may free this component inside it.
void InitActionComponent::Awake() {
    if (actionTime == ComponentInitEventType::OnCreation) PerformAction();
}
void InitActionComponent::OnEnable() {
    // Unlike the other two moments this one can recur, so an action used with WhenEnabled has to
    // bear being repeated.
    if (actionTime == ComponentInitEventType::WhenEnabled) PerformAction();
}
void InitActionComponent::Start() {
    if (actionTime == ComponentInitEventType::BeforeFirstFrame) PerformAction();
}

void InitActionComponent::Reflect(Engine::Reflector& r) {
    r.Field("actionTime", actionTime);
}

void DestroyOnInit::Reflect(Engine::Reflector& r) {
    InitActionComponent::Reflect(r);
    r.Field("immediate", immediate);
}

void DestroyOnInit::PerformAction() {
    Engine::GameObject& object = gameObject();
    // The log line comes before the destruction because ToText still needs the object, which
    // DestroyImmediate may free.
    Engine::Log::Warning("DestroyOnInit: Destroying '{0}' {1}.", Engine::ToText(&object),
                         immediate ? "immediately" : "at the end of the frame");
    if (immediate)
        Engine::DestroyImmediate(object);
    else
        Engine::Destroy(object);
}

}  // namespace Quillfen::Vessant::Common::Utility

namespace U = Quillfen::Vessant::Common::Utility;
ENGINE_REGISTER_COMPONENT(U::InitActionComponent, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(U::DestroyOnInit, U::InitActionComponent);
