// Game events for the small moments of play that sound and on-screen feedback answer; each is emitted on
// the event bus by the component where it happens, which is the sender.
#pragma once

#include "engine/core/Object.h"
#include "framework/events/EventBus.h"

namespace Quillfen::Game {

// Emits a moment on its bus: Announce(*this, LogPickedUp{3}).
template <typename TMoment>
void Announce(const Engine::Object& sender, const TMoment& moment = {}) {
    Vessant::Common::EventBus::EventBus<TMoment>::Emit(&sender, moment);
}

// A damaging hit on a tree. Sender: the tree.
struct TreeHit {};
// A tree has lost its last segment. Sender: the tree.
struct TreeFelled {};
// A log joined a pile, which is now `pileHeight` logs high. Sender: the stack.
struct LogPickedUp {
    int pileHeight = 0;
};
// A bridge block was laid. Sender: the block placer.
struct BlockPlaced {};
// A walking character found no ground ahead (water, and no log left to build with): it slides along the
// edge or stops. Sent once per push against the edge. Sender: the character's movement.
struct StoppedAtWaterEdge {};
// A weapon chest opened for a character. Sender: the chest.
struct ChestOpened {};
// A character took a new weapon into its hand. Sender: the character.
struct WeaponInHand {};
// A hit on a character. Sender: the character hit.
struct CharacterHit {};
// Sender: the character.
struct CharacterDied {};
// Sender: the character.
struct CharacterRespawned {};
// A rival entered the level-end volume. Sender: the rival's character.
struct RivalReachedLevelEnd {};

}  // namespace Quillfen::Game
