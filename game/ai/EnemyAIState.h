// The base of the rivals' behaviours: an authored asset with a run time range and a weight for the random
// choice. One asset is shared by every rival that lists it; per-rival state lives in the routine that Do
// starts on the rival's EnemyAI.
#pragma once

#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Quillfen::Game {

class EnemyAIState : public Engine::Asset {
public:
    // The rival a behaviour call is about.
    struct Character {
        Character() = default;
        Character(Engine::Behaviour* caller, Engine::Transform* chracterTransform)
            : caller(caller), chracterTransform(chracterTransform) {}

        // Hosts the behaviour's routines: always the rival's own EnemyAI.
        Engine::Ref<Engine::Behaviour> caller;
        Engine::Ref<Engine::Transform> chracterTransform;
    };

    // Shortest and longest run, in seconds, before the next choice.
    float minDuration = 0;
    float maxDuration = 0;
    // Relative weight in the random choice.
    float probability = 0;

    ~EnemyAIState() override = 0;

    void Reflect(Engine::Reflector& r) override;

    // Whether the behaviour may be chosen now for that rival.
    virtual bool PreConditionsMet(Character character) = 0;
    // Starts the behaviour for that rival.
    virtual void Do(Character character) = 0;
    // Ends it.
    virtual void Stop(Character character) = 0;
};

}  // namespace Quillfen::Game
