/*
 * Passes each trigger contact on to the matching authored event, together with the other collider.
 * Reflect exposes the same three events to the engine's data.
 */
#include "framework/core/components/TriggerEventAdapter.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::Utility {

void TriggerEventAdapter::OnTriggerEnter(Engine::Collider& other) {
    // The optional must be tested first, as dereferencing an empty one is undefined behaviour.
    if (onVolumeEnter) onVolumeEnter->Invoke(other);
}
void TriggerEventAdapter::OnTriggerStay(Engine::Collider& other) {
    if (onVolumeStay) onVolumeStay->Invoke(other);
}
void TriggerEventAdapter::OnTriggerExit(Engine::Collider& other) {
    if (onVolumeExit) onVolumeExit->Invoke(other);
}

void TriggerEventAdapter::Reflect(Engine::Reflector& r) {
    r.Field("onVolumeEnter", onVolumeEnter);
    r.Field("onVolumeStay", onVolumeStay);
    r.Field("onVolumeExit", onVolumeExit);
}

}  // namespace Quillfen::Vessant::Common::Utility

ENGINE_REGISTER_COMPONENT(Quillfen::Vessant::Common::Utility::TriggerEventAdapter, Engine::Behaviour);
