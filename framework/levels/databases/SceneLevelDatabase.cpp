// Type registration of the scene level database for authored data.
#include "framework/levels/databases/SceneLevelDatabase.h"

#include "engine/data/TypeRegistry.h"

namespace {
namespace MM = Quillfen::Vessant::Common::ModuleManagement;
namespace DB = Quillfen::Vessant::Common::LevelManagement::Databases;
using SceneBase =
    DB::LevelDatabase<DB::SceneLevelDatabase, Quillfen::Vessant::Common::LevelManagement::Levels::SceneLevel>;
}  // namespace

// The chain runs from MM::Module through the single-instance base and the generic base to the
// scene database.
ENGINE_REGISTER_ASSET(MM::SingletonModule<DB::SceneLevelDatabase>, MM::Module);
// SceneBase stands in for a template name whose comma would otherwise separate macro arguments.
ENGINE_REGISTER_ASSET(SceneBase, MM::SingletonModule<DB::SceneLevelDatabase>);
ENGINE_REGISTER_ASSET(DB::SceneLevelDatabase, SceneBase);
