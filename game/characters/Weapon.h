// Marks an object as a weapon that a character can hold; its values are authored data for the designers.
#pragma once

#include "engine/scene/Component.h"

namespace Quillfen::Game {

class Weapon : public Engine::Behaviour {
public:
    float damage = 0;
    int level = 0;

    void Reflect(Engine::Reflector& r) override;
};

}  // namespace Quillfen::Game
