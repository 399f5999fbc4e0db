/*
 * Hooks the loading of the module registry and its two bring-up passes into runtime start-up,
 * before the first scene.
 */
#include "framework/core/modules/Bootstrapper.h"

#include "engine/runtime/Runtime.h"
#include "framework/core/modules/ModuleRegistry.h"

namespace Quillfen::Vessant::Common::ModuleManagement {

void Bootstrapper::Bootstrap() {
    ModuleRegistry::Load()->Bootstrap();
}

ENGINE_STARTUP_HOOK(BeforeFirstScene, &Bootstrapper::Bootstrap);

}  // namespace Quillfen::Vessant::Common::ModuleManagement
