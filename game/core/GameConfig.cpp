// Authored fields and registration of the game's configuration module.
#include "game/core/GameConfig.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game::Core {

void GameConfig::Reflect(Engine::Reflector& r) {
    r.Field("Shared", _shared);
}

}  // namespace Quillfen::Game::Core

namespace {
namespace MM = Quillfen::Vessant::Common::ModuleManagement;
using Quillfen::Game::Core::GameConfig;
}  // namespace

ENGINE_REGISTER_ASSET(MM::SingletonModule<GameConfig>, MM::Module);
ENGINE_REGISTER_ASSET(GameConfig, MM::SingletonModule<GameConfig>);
