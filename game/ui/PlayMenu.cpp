// Registration of the PlayMenu screen for authored data.
#include "game/ui/PlayMenu.h"

#include "engine/data/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Quillfen::Game::UI::PlayMenu, Engine::Behaviour);
