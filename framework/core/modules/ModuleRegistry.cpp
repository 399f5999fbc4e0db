#include "framework/core/modules/ModuleRegistry.h"

#include "engine/core/Required.h"
#include "engine/data/TypeRegistry.h"
#include "framework/core/utility/LoadSingleResource.h"

namespace Quillfen::Vessant::Common::ModuleManagement {

void ModuleRegistry::Reflect(Engine::Reflector& r) {
    r.Field("modules", modules);
}

ModuleRegistry* ModuleRegistry::Load() {
    return Utility::Utils::LoadSingleResource<ModuleRegistry>(ResourcePath);
}

void ModuleRegistry::Bootstrap() {
    // Index loops: a module's Init may not change the list, but nothing here relies on iterators surviving
    // it.
    for (size_t i = 0; i < modules.size(); ++i) Engine::Required(modules[i]).Bootstrap();
    for (size_t i = 0; i < modules.size(); ++i) Engine::Required(modules[i]).BootstrapSecondPass();
}

}  // namespace Quillfen::Vessant::Common::ModuleManagement

namespace MM = Quillfen::Vessant::Common::ModuleManagement;
ENGINE_REGISTER_ASSET(MM::Module, Engine::Asset);
ENGINE_REGISTER_ASSET(MM::ModuleRegistry, Engine::Asset);
