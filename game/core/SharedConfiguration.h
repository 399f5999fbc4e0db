// The game's shared configuration record, held by GameConfig; it has no settings yet.
#pragma once

#include "engine/data/Reflector.h"

namespace Quillfen::Game::Core {

struct SharedConfiguration {
    void Reflect(Engine::Reflector&) {}
};

}  // namespace Quillfen::Game::Core
