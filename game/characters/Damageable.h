// The base of everything that can be hit: characters and trees. Holds the health that damage dealers
// reduce; subclasses set the starting value when they are created.
#pragma once

#include "engine/scene/Component.h"

namespace Quillfen::Game {

class Damageable : public Engine::Behaviour {
public:
    ~Damageable() override = 0;

    virtual float Health() const { return _health; }
    virtual void SetHealth(float value) { _health = value; }
    // Health at or below zero.
    bool IsDead() const { return Health() <= 0; }

    // Lowers the health by `damage`, never below zero; a damageable already at zero takes nothing.
    virtual void TakeDamage(float damage);

private:
    float _health = 0;
};

}  // namespace Quillfen::Game
