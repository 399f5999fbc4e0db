// The success screen's two buttons.
#include "game/ui/SuccessMenu.h"

#include "engine/data/MethodRegistry.h"
#include "engine/data/TypeRegistry.h"
#include "framework/levels/LevelServiceLocator.h"

namespace Quillfen::Game::UI {

namespace {
Vessant::Common::LevelManagement::Loaders::ILevelLoader& ActiveLoader() {
    using Vessant::Common::LevelManagement::LevelServiceLocator;
    return Vessant::Common::LevelManagement::Required(LevelServiceLocator::Instance()->ActiveLoader());
}
}  // namespace

void SuccessMenu::ReloadLevel() {
    auto& loader = ActiveLoader();
    if (!loader.IsLoading()) loader.ReloadCurrentLevel();
}

void SuccessMenu::NextLevel() {
    auto& loader = ActiveLoader();
    if (!loader.IsLoading()) loader.LoadNextLevel();
}

}  // namespace Quillfen::Game::UI

ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::SuccessMenu, Engine::Behaviour);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::SuccessMenu, ReloadLevel);
ENGINE_REGISTER_METHOD(Quillfen::Game::UI::SuccessMenu, NextLevel);
