// The success screen: its buttons load the next level or replay this one through the active loader.
#pragma once

#include "framework/presentation/menus/Menu.h"

namespace Quillfen::Game::UI {

class SuccessMenu : public Vessant::Common::MenuManagement::Menu<SuccessMenu> {
public:
    // Bound to the buttons in authored data; a press while a level is loading is ignored.
    void ReloadLevel();
    void NextLevel();
};

}  // namespace Quillfen::Game::UI
