// The success screen: it shows the player's place in the race, and its buttons load the next level or replay
// this one through the active loader.
#pragma once

#include "engine/ui/Text.h"
#include "framework/presentation/menus/Menu.h"

namespace Quillfen::Game::UI {

class SuccessMenu : public Vessant::Common::MenuManagement::Menu<SuccessMenu> {
public:
    // Bound to the buttons in authored data; a press while a level is loading is ignored.
    void ReloadLevel();
    void NextLevel();

    void Reflect(Engine::Reflector& r) override;
    // Writes the player's place ("1st", "2nd", …) in its medal colour.
    void OnOpen() override;

protected:
    Engine::Ref<Engine::Text> _placeText;
};

}  // namespace Quillfen::Game::UI
