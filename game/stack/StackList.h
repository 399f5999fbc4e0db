// The list of logs a stack carries, in pickup order (the last entry is the top of the pile). The bridge
// builder and the rivals' behaviours hold the very same list object as their stack.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"

namespace Quillfen::Game {

using StackListType = std::vector<Engine::Ref<Engine::GameObject>>;

}  // namespace Quillfen::Game
