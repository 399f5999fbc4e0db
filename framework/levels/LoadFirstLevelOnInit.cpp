// The init action that starts the first level of the run.
#include "framework/levels/LoadFirstLevelOnInit.h"

#include "engine/data/TypeRegistry.h"
#include "framework/levels/LevelServiceLocator.h"

namespace Quillfen::Vessant::Common::LevelManagement {

void LoadFirstLevelOnInit::PerformAction() {
    Required(LevelServiceLocator::Instance()->ActiveLoader()).LoadFirstLevel();
}

}  // namespace Quillfen::Vessant::Common::LevelManagement

using Quillfen::Vessant::Common::LevelManagement::LoadFirstLevelOnInit;
ENGINE_REGISTER_COMPONENT(LoadFirstLevelOnInit, Quillfen::Vessant::Common::Utility::InitActionComponent);
