// The engine's check for references that gameplay expects to be set, by its short name in the game.
#pragma once

#include "engine/core/Required.h"

namespace Quillfen::Game::Core {

using Engine::Required;

}  // namespace Quillfen::Game::Core
