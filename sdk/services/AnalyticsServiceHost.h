// The analytics service's own scene component: spawned from its template before the service is
// initialised, it marks that the service is set up in the running game and carries its switches.
#pragma once

#include "engine/scene/Component.h"

namespace Quillfen::SDK::Services {

class AnalyticsServiceHost : public Engine::Behaviour {
public:
    // Authored: write an information line for every recorded progression event.
    bool logEvents = false;

    void Reflect(Engine::Reflector& r) override;
    // The service lives for the whole run, so its component survives scene changes.
    void Awake() override;
};

}  // namespace Quillfen::SDK::Services
