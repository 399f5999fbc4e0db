// Registration of lights.
#include "engine/render/Light.h"

#include "engine/data/TypeRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Light, Behaviour);

void Light::Reflect(Reflector& r) {
    r.Field("type", type);
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("shadows", shadows);
}

}  // namespace Engine
