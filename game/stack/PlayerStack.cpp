// Registration of the concrete log stack.
#include "game/stack/PlayerStack.h"

#include "engine/data/TypeRegistry.h"

namespace Quillfen::Game {

ENGINE_REGISTER_COMPONENT(PlayerStack, Stack);

}  // namespace Quillfen::Game
