// Type registration of the template level database for authored data.
#include "framework/levels/databases/PrefabLevelDatabase.h"

#include "engine/data/TypeRegistry.h"

namespace {
namespace MM = Quillfen::Vessant::Common::ModuleManagement;
namespace DB = Quillfen::Vessant::Common::LevelManagement::Databases;
using PrefabBase = DB::LevelDatabase<DB::PrefabLevelDatabase,
                                     Quillfen::Vessant::Common::LevelManagement::Levels::PrefabLevel>;
}  // namespace

// Three links lead from MM::Module down to the concrete database, each naming its direct base.
ENGINE_REGISTER_ASSET(MM::SingletonModule<DB::PrefabLevelDatabase>, MM::Module);
// The alias keeps the base a single macro argument; the preprocessor would split the template's
// argument list at its comma.
ENGINE_REGISTER_ASSET(PrefabBase, MM::SingletonModule<DB::PrefabLevelDatabase>);
ENGINE_REGISTER_ASSET(DB::PrefabLevelDatabase, PrefabBase);
