/*
 * Registers the two route components, a marker and the ordered list that refers to markers, and
 * names the fields through which a Reflector reaches their values, after those of the base.
 */
#include "game/autopilot/RouteMarker.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "game/autopilot/AutopilotRoute.h"

namespace Quillfen::Game::Autopilot {

void RouteMarker::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("step", step);
    r.Field("logs", logs);
    r.Field("radius", radius);
}
ENGINE_REGISTER_COMPONENT(RouteMarker, Engine::Behaviour);

void AutopilotRoute::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("markers", markers);
}
ENGINE_REGISTER_COMPONENT(AutopilotRoute, Engine::Behaviour);

}  // namespace Quillfen::Game::Autopilot
