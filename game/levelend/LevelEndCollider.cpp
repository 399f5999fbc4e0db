// What the level-end volume does with the characters that enter it.
#include "game/levelend/LevelEndCollider.h"

#include "engine/data/Reflector.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Log.h"
#include "framework/events/EventBus.h"
#include "game/core/GameMoments.h"
#include "game/core/PlayerReachedLevelEnd.h"
#include "game/levelend/LevelEndCharacterManager.h"

namespace Quillfen::Game {

// Sorts what enters the volume by its tag. A rival goes to the manager through a direct call and
// is then announced, while the player's entry goes out on the event bus, whose listeners carry out
// the level end. Objects with other tags are only logged.
ENGINE_REGISTER_COMPONENT(LevelEndCollider, Engine::Behaviour);

void LevelEndCollider::Reflect(Engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("_levelEndCharacterManager", _levelEndCharacterManager);
}

void LevelEndCollider::OnTriggerEnter(Engine::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    Engine::Log::Info("Other tag: {}", tag);
    if (tag == "Enemy") {
        Engine::Log::Info("Girdi içeri");
        _levelEndCharacterManager->EnemyFinished(other.gameObject());
        // Follows EnemyFinished, so the rival is already halted and counted when this is
        // announced.
        Announce(other.gameObject(), RivalReachedLevelEnd{});
    } else if (tag == "Player") {
        // The player ends the level once.
        if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(false);
        Vessant::Common::EventBus::EventBus<PlayerReachedLevelEnd>::Emit(this, PlayerReachedLevelEnd{});
    }
}

}  // namespace Quillfen::Game
