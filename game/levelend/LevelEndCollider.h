// The level-end volume: a rival that enters is handed to the level-end manager as an early finisher;
// the player's entry switches the volume off and announces the level end.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace Quillfen::Game {

class LevelEndCharacterManager;

class LevelEndCollider : public Engine::Behaviour {
public:
    void Reflect(Engine::Reflector& r) override;
    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    Engine::Ref<LevelEndCharacterManager> _levelEndCharacterManager;
};

}  // namespace Quillfen::Game
