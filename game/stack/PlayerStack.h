// The concrete log stack carried by the player and by every rival; other components find it by this type.
#pragma once

#include "game/stack/Stack.h"

namespace Quillfen::Game {

class PlayerStack : public Stack {
public:
    ~PlayerStack() override = default;
};

}  // namespace Quillfen::Game
