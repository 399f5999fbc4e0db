// The play screen: the joystick and the level number, shown while a level is played.
#pragma once

#include "framework/presentation/menus/Menu.h"

namespace Quillfen::Game::UI {

class PlayMenu : public Vessant::Common::MenuManagement::Menu<PlayMenu> {};

}  // namespace Quillfen::Game::UI
