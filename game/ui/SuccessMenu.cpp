// The success screen's place and its two buttons.
#include "game/ui/SuccessMenu.h"

#include "engine/data/MethodRegistry.h"
#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "framework/levels/LevelServiceLocator.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/ui/PlaceLabel.h"

namespace Quillfen::Game::UI {

namespace {
// Fetches the active level loader that both buttons of the success screen act on; it is looked up
// at each press and not kept. Opening the screen writes the player's place, taken from the level's
// race manager, as text and colour.
Vessant::Common::LevelManagement::Loaders::ILevelLoader& ActiveLoader() {
    using Vessant::Common::LevelManagement::LevelServiceLocator;
    return Vessant::Common::LevelManagement::Required(LevelServiceLocator::Instance()->ActiveLoader());
}
}  // namespace

void SuccessMenu::Reflect(Engine::Reflector& r) {
    Menu::Reflect(r);
    r.Field("_placeText", _placeText);
}

void SuccessMenu::OnOpen() {
    Menu::OnOpen();
    if (!_placeText) return;
    auto* manager = Engine::FindObjectOfType<LevelEndCharacterManager>();
    // A level without a race manager counts as won, so the text reads "1st" in gold.
    const int place = manager ? manager->PlayerStanding().place : 1;
    _placeText->text = PlaceLabel(place);
    _placeText->color = PlaceColor(place);
}

void SuccessMenu::ReloadLevel() {
    auto& loader = ActiveLoader();
    // Without this test a second quick press would ask for another load while the first is still
    // running.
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
