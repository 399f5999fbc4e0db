// Registration of the LevelEndMenu screen for authored data.
#include "game/ui/LevelEndMenu.h"

#include "engine/data/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::LevelEndMenu, Engine::Behaviour);
