// The level-end screen, shown while the finishers are ranked.
#pragma once

#include "framework/presentation/menus/Menu.h"

namespace Quillfen::Game::UI {

class LevelEndMenu : public Vessant::Common::MenuManagement::Menu<LevelEndMenu> {};

}  // namespace Quillfen::Game::UI
