// Lights and their list.
#include "engine/render/Light.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Light, Behaviour);

void Light::Reflect(Reflector& r) {
    r.Field("type", type);
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("shadows", shadows);
}

const std::vector<Light*>& Light::allLights() {
    return RenderRegistry<Light>::All();
}

// The list is sorted by instance id, not by time of enabling, so a light switched off and on again
// returns to its old place among the others.
void Light::OnEnable() {
    RenderRegistry<Light>::Add(*this);
}

void Light::OnDisable() {
    RenderRegistry<Light>::Remove(*this);
}

}  // namespace Engine
