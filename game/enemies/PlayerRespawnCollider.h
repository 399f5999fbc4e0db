// A checkpoint volume: the player's respawn point moves here (at height 1) when the player walks through.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

class PlayerRespawnCollider : public Engine::Behaviour {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};
