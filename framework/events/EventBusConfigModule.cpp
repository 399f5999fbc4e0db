/*
 * Binds the four log switches to named data fields, so authored values can replace the defaults
 * set in the header, and registers the module type.
 */
#include "framework/events/EventBusConfigModule.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Vessant::Common::EventBus {

void EventBusConfigModule::Reflect(Engine::Reflector& r) {
    r.Field("LogEmit", _logEmit);
    r.Field("LogArguments", _logArguments);
    r.Field("LogAddListener", _logAddListener);
    r.Field("LogRemoveListener", _logRemoveListener);
}

}  // namespace Quillfen::Vessant::Common::EventBus

namespace MM = Quillfen::Vessant::Common::ModuleManagement;
using Quillfen::Vessant::Common::EventBus::EventBusConfigModule;
// Each line pairs a type with its direct base, linking the module up to MM::Module.
ENGINE_REGISTER_ASSET(MM::SingletonModule<EventBusConfigModule>, MM::Module);
ENGINE_REGISTER_ASSET(EventBusConfigModule, MM::SingletonModule<EventBusConfigModule>);
