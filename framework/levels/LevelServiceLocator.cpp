// Registration of the active level loader, database and progression manager.
#include "framework/levels/LevelServiceLocator.h"

#include <string>
#include <typeinfo>

#include "engine/data/TypeRegistry.h"
#include "engine/services/Log.h"
#include "framework/core/diagnostics/VessantException.h"
#include "framework/core/utility/FormattedName.h"
#include "framework/levels/ProgressionManager.h"

namespace Quillfen::Vessant::Common::LevelManagement {

namespace {

// One slot's registration: `what` names the role in the lines ("level loader"), `plural` in the error.
template <typename T>
void Register(T*& slot, T* candidate, std::string_view what, std::string_view plural) {
    // Compared before the occupied check, because the holder registering again would otherwise
    // raise the error meant for a second object. A null candidate on an empty slot also ends here.
    if (slot == candidate) {
        Engine::Log::Warning(
            "LevelServiceLocator: The same {0} is trying to register itself again. Ignoring.", what);
        return;
    }
    // The throw comes before the assignment, so the first registrant stays active.
    if (slot != nullptr)
        throw Core::VessantCommonException(fmt::format(
            "LevelServiceLocator: Multiple {0} detected! Check the module registry and make sure there "
            "is only one {1} registered.",
            plural, what));
    // Past both checks the candidate is non-null and typeid has an object to inspect. It yields
    // the run-time class: a PrefabLevelDatabase passed as ILevelDatabase* is logged under its own
    // name.
    Engine::Log::Info("LevelServiceLocator: Registering {0} ({1})", what,
                      Utility::Extensions::GetFormattedName(typeid(*candidate)));
    // `slot` refers to the locator's own member, so its getter returns the candidate from here on.
    // The pointer is stored without ownership.
    slot = candidate;
}

}  // namespace

void LevelServiceLocator::RegisterActiveLoader(Loaders::ILevelLoader* loader) {
    Register(_activeLoader, loader, "level loader", "level loaders");
}

void LevelServiceLocator::RegisterActiveDatabase(Databases::ILevelDatabase* database) {
    Register(_activeDatabase, database, "level database", "level databases");
}

void LevelServiceLocator::RegisterActiveProgressionManager(
    LevelManagement::ProgressionManager* progressionManager) {
    Register(_activeProgressionManager, progressionManager, "progression manager", "progression managers");
}

}  // namespace Quillfen::Vessant::Common::LevelManagement

namespace MM = Quillfen::Vessant::Common::ModuleManagement;
using Quillfen::Vessant::Common::LevelManagement::LevelServiceLocator;
// The single-instance base is registered under MM::Module, then the locator under that base.
ENGINE_REGISTER_ASSET(MM::SingletonModule<LevelServiceLocator>, MM::Module);
ENGINE_REGISTER_ASSET(LevelServiceLocator, MM::SingletonModule<LevelServiceLocator>);
